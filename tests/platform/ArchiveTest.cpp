/*
 * Runs CArchive over an in-memory string buffer in its load and store modes. Loading may return
 * fewer bytes than asked for, storing must pass the bytes on unchanged, and a call that does not
 * fit the mode raises CInvalidArgException.
 */
#include "platform/Archive.h"
#include "platform/FileException.h"
#include "platform/InvalidArgException.h"

#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(ArchiveTest, LoadingReadsUpToTheEndOfTheStream) {
    std::stringbuf stream(std::string("\xF0\x01\x02", 3));
    CArchive ar(stream, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    EXPECT_FALSE(ar.IsStoring());
    BYTE buffer[4] = {};
    EXPECT_EQ(ar.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 0xF0);
    // Four bytes are asked for but two are left: they land at the start of the buffer, 01 then 02,
    // and the next Read returns 0.
    EXPECT_EQ(ar.Read(buffer, 4), 2u);
    EXPECT_EQ(buffer[1], 0x02);
    EXPECT_EQ(ar.Read(buffer, 4), 0u);
    EXPECT_THROW_PTR(ar.Write(buffer, 1), CInvalidArgException);
    EXPECT_THROW_PTR(ar.Read(nullptr, 1), CInvalidArgException);
}

TEST(ArchiveTest, StoringWritesTheBytes) {
    std::stringbuf stream;
    CArchive ar(stream, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    const BYTE bytes[] = {0xF0, 0x00, 0xF7};
    ar.Write(bytes, 2);
    ar.Write(bytes + 2, 1);
    // A null pointer is accepted when the count is 0.
    ar.Write(nullptr, 0);
    // The explicit length is needed because the text contains a zero byte, which would otherwise
    // end it after F0.
    EXPECT_EQ(stream.str(), std::string("\xF0\x00\xF7", 3));
    BYTE nByte = 0;
    EXPECT_THROW_PTR(ar.Read(&nByte, 1), CInvalidArgException);
}

TEST(ArchiveTest, AStreamThatTakesNothingRaisesTheFileError) {
    std::stringbuf stream(std::ios::in); // refuses every write
    CArchive ar(stream, CArchive::store);
    const BYTE nByte = 0xF0;
    EXPECT_TRUE(Throws<CFileException>(
        [&] { ar.Write(&nByte, 1); },
        [](const CFileException& e) { return e.m_cause == CFileException::genericException; }));
}
