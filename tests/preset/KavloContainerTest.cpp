/*
 * Checks that a block holds a message's payload unchanged through reading, writing, copying and
 * converting. The reading tests wrap a payload in a message, let the block read it from the
 * reader's file, and compare the bytes it then holds with the payload. Expected bytes are spelled
 * out here, not taken from the block, so an error that reading and writing share still shows.
 */
#include "preset/KavloContainer.h"
#include "support/MessageFile.h"
#include "support/RaisedFailure.h"

#include <gtest/gtest.h>

namespace {
Bytes BytesOf(const CKavloContainer& block) {
    return Bytes(block.m_bytes.GetData(), block.m_bytes.GetData() + block.m_bytes.GetSize());
}

TEST(KavloContainerTest, KeepsAnyPayloadByteForByte) {
    // The last payload includes 0xF0 and 0xF7, the bytes that frame a SysEx message, so payload
    // data mistaken for a frame would show.
    const Bytes kPayloads[] = {{}, {0x00}, {0x80, 0xF7, 0xF0, 0xFF, 0x7F, 0x01, 0x02, 0x03}};
    for (const Bytes& payload : kPayloads) {
        SCOPED_TRACE(::testing::Message() << "payload\n" << HexDump(payload));
        CMessageFileReader reader({Message(kSpecBlockProcedure, payload)});
        CKavloContainer block;
        block.ReadSysEx(reader.File());
        EXPECT_TRUE(SameBytes(payload, BytesOf(block)));
        EXPECT_TRUE(SameBytes(payload, WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) {
                                  block.WriteSysEx(file);
                              })));
    }
}

// The block takes the whole payload wherever the read position stands, and leaves it there.
TEST(KavloContainerTest, ReadsTheWholePayloadWithoutMovingThePosition) {
    const Bytes payload = {0x10, 0x20, 0x30, 0x40};
    CMessageFileReader reader({Message(kSpecBlockProcedure, payload)});
    BYTE nSkipped[2];
    ASSERT_EQ(reader.File().Read(nSkipped, 2), 2u);
    CKavloContainer first;
    CKavloContainer second;
    first.ReadSysEx(reader.File());
    second.ReadSysEx(reader.File());
    EXPECT_TRUE(SameBytes(payload, BytesOf(first)));
    EXPECT_TRUE(SameBytes(payload, BytesOf(second)));
    EXPECT_EQ(reader.File().m_nPosition, 2);
}

TEST(KavloContainerTest, ConvertsToAnyProductWithoutChange) {
    CMessageFileReader reader({Message(kSpecBlockProcedure, {0x01, 0x02, 0x03, 0x04, 0x05})});
    CKavloContainer block;
    block.ReadSysEx(reader.File());
    // The conversions run one after another on the same block, so a change made by one of them
    // would still show in the final comparison.
    for (int nProduct : {0x56, 0x57, 0x58, 0x5A, 0x00, 0x99, -1}) {
        EXPECT_TRUE(block.CanConvert(nProduct)) << nProduct;
        block.Convert(nProduct);
    }
    EXPECT_TRUE(SameBytes({0x01, 0x02, 0x03, 0x04, 0x05}, BytesOf(block)));
}

TEST(KavloContainerTest, CopyTakesTheOtherBytes) {
    CKavloContainer source;
    CKavloContainer copy;
    source.m_bytes.Append(Bytes{0x01, 0x82}.data(), 2);
    // The target starts out longer than the source: bytes appended to the old ones, or left behind
    // them, would make the result differ.
    copy.m_bytes.Append(Bytes{0x09, 0x09, 0x09}.data(), 3);
    copy.Copy(source);
    // Changing the source after the copy shows whether the two still share a buffer.
    source.m_bytes[0] = 0x55;
    EXPECT_TRUE(SameBytes({0x01, 0x82}, BytesOf(copy)));
}

// A file opened for writing has no current message to take.
TEST(KavloContainerTest, WithoutACurrentMessageRaisesTheInvalidArgumentError) {
    CTempDir dir;
    CSysExFile<CQuarnSysExMsg> file;
    ASSERT_TRUE(file.Open(dir.Path("new.syx").c_str(), CFile::modeCreate | CFile::modeWrite));
    CKavloContainer block;
    EXPECT_EQ(Raised([&] { block.ReadSysEx(file); }), (tagRAISED{"CInvalidArgException", -1}));
}
} // namespace
