/*
 * Checks a file of SysEx messages that is read and written like a plain file, one payload at a
 * time. Opening for reading loads and decodes the messages at once; Read, Seek and ReadString then
 * work at m_nPosition inside the message at m_nCurrent, and NextMessage moves on. For writing,
 * AddMessage and SetHeader come first, Write fills m_buffer, and NextMessage or Close commits that
 * buffer to the current message. The disk file gets the messages on Close or destruction, and
 * Abort drops them. Many tests set the public members directly to start from a chosen state.
 */
#include "sysex/SysExFile.h"
#include "platform/TestSeams.h"
#include "support/ExpectThrow.h"
#include "support/MessageFile.h"
#include "support/RaisedFailure.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {
using CQuarnFile = CSysExFile<CQuarnSysExMsg>;

// The outcomes that Raised is compared with, so that one table can hold both successes and
// failures by class and cause.
const tagRAISED kBadFormat{"CSysExException", CSysExException::badFormat};
const tagRAISED kCorrupt{"CSysExException", CSysExException::corruptData};
const tagRAISED kBadSeek{"CFileException", CFileException::badSeek};
const tagRAISED kInvalidArg{"CInvalidArgException", -1};
constexpr UINT kCreateWrite = CFile::modeCreate | CFile::modeWrite;

// Gives the bytes the message holds: the payload after loading, but the whole wire message once a
// written one is committed. The index must be in the list and the message must have bytes.
Bytes PayloadOf(const CQuarnFile& file, int nIndex) {
    const CByteArray& bytes = *file.m_messages.GetAt(nIndex)->m_pBytes;
    return Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

struct tagLOAD_CASE {
    const char* lpszName;
    Bytes file;
    UINT nOpenFlags;
    tagRAISED raised;
    int nMessages; // loaded, also when Open raised
};

const Bytes kOne = EncodeMessage(Message(0x2A, {0x01, 0x82}));
const Bytes kTwo = EncodeFile({Message(0x21, {}), Message(0x22, {0x03})});
Bytes Plus(Bytes bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}
// A good message comes first, which shows that the load keeps what it read before the failure.
Bytes BadChecksum() {
    CMessageSpec bad = Message(0x22, {0x03});
    bad.m_bBadChecksum = true;
    return Plus(kOne, EncodeMessage(bad));
}

TEST(SysExFileTest, OpeningForReadingLoadsEveryMessage) {
    // Neither an empty file nor stray bytes before, after or between messages are accepted, while
    // a wrong checksum is reported as corrupt data. The count is of the messages complete before
    // the fault, so a byte ahead of the first 0xF0 leaves none. Sharing flags without an access
    // mode open for reading.
    const tagLOAD_CASE kCases[] = {
        {"empty file", {}, CFile::modeRead, kBadFormat, 0},
        {"one message", kOne, CFile::modeRead, kRaisedNothing, 1},
        {"two messages, shared", kTwo, CFile::shareDenyNone, kRaisedNothing, 2},
        {"read and write", kTwo, CFile::modeReadWrite, kRaisedNothing, 2},
        {"a byte after the last F7", Plus(kOne, {0x00}), CFile::modeRead, kBadFormat, 1},
        {"a message cut short", Plus(kOne, {0xF0, 0x00, 0x00}), CFile::modeRead, kBadFormat, 1},
        {"a byte before the first F0", Plus({0x00}, kOne), CFile::modeRead, kBadFormat, 0},
        {"a bad checksum", BadChecksum(), CFile::modeRead, kCorrupt, 1},
    };
    for (const tagLOAD_CASE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        CTempDir dir;
        WriteFileBytes(dir.Path("in.syx"), c.file);
        CQuarnFile file;
        // Keeps its value when Open raises, as the assignment is then not reached.
        BOOL bOpened = FALSE;
        EXPECT_EQ(Raised([&] { bOpened = file.Open(dir.Path("in.syx").c_str(), c.nOpenFlags); }),
                  c.raised);
        EXPECT_EQ(file.m_messages.GetSize(), c.nMessages);
        EXPECT_EQ(file.m_nOpenFlags, c.nOpenFlags);
        // The disk file stays open even when loading raised, so the caller still has to close it.
        EXPECT_TRUE(file.IsOpen());
        if (c.raised == kRaisedNothing) {
            EXPECT_TRUE(bOpened);
            EXPECT_EQ(file.m_nCurrent, 0);
            EXPECT_EQ(file.m_nPosition, 0);
        }
        file.Close();
        EXPECT_EQ(file.m_messages.GetSize(), 0);
        // A file opened for writing as well may be written on Close, so the unchanged bytes are
        // checked for the reading modes alone.
        if ((c.nOpenFlags & CFile::modeReadWrite) == 0) {
            EXPECT_TRUE(SameBytes(c.file, ReadFileBytes(dir.Path("in.syx")))) << "Close wrote";
        }
    }
}

TEST(SysExFileTest, LoadedMessagesAreDecoded) {
    CMessageFileReader reader(kTwo);
    // The first message is current after opening, without a call to NextMessage.
    const CQuarnSysExMsg* pFirst = reader.File().GetCurrentMessage();
    EXPECT_EQ(pFirst->m_nProcedureId, 0x21);
    EXPECT_FALSE(pFirst->m_bRaw);
    EXPECT_TRUE(PayloadOf(reader.File(), 0).empty());
    EXPECT_TRUE(SameBytes({0x03}, PayloadOf(reader.File(), 1)));
}

// Read and write mode with create truncates a new file to nothing, which then fails to load.
TEST(SysExFileTest, ReadAndWriteModeOnANewFileLoadsNothing) {
    CTempDir dir;
    CQuarnFile file;
    EXPECT_EQ(Raised([&] {
                  file.Open(dir.Path("new.syx").c_str(), CFile::modeReadWrite | CFile::modeCreate);
              }),
              kBadFormat);
}

TEST(SysExFileTest, OpenFailureRaisesNothingAndFillsTheError) {
    CTempDir dir;
    const std::string strPath = dir.Path("missing.syx");
    CQuarnFile file;
    CFileException error;
    // A missing file gives FALSE and a filled error object, whereas bad contents raise; a caller
    // has to handle both.
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, strPath.c_str());
    // The flags are recorded although the open failed, so they do not tell whether the file is
    // open; IsOpen does.
    EXPECT_EQ(file.m_nOpenFlags, UINT{CFile::modeRead});
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::modeRead)); // without an error object
}

TEST(SysExFileTest, ReadCopiesUpToThePayloadsEndAndNeverMovesOn) {
    CMessageFileReader reader(
        {Message(0x2A, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}), Message(0x22, {0x01})});
    CQuarnFile& file = reader.File();
    // Two of the eight bytes are left, so a request for ten returns 2.
    file.m_nPosition = 6;
    BYTE buffer[10] = {};
    EXPECT_EQ(file.Read(buffer, 10), 2u);
    EXPECT_TRUE(SameBytes({0x16, 0x17}, Bytes(buffer, buffer + 2)));
    EXPECT_EQ(file.m_nPosition, 8);
    // At the payload's end Read returns 0 even though another message follows; going on is left to
    // NextMessage.
    EXPECT_EQ(file.Read(buffer, 10), 0u);
    EXPECT_EQ(file.m_nPosition, 8);
    EXPECT_EQ(file.m_nCurrent, 0);
    EXPECT_EQ(file.Read(buffer, 0), 0u);
}

struct tagSEEK_CASE {
    int nFrom; // position before
    LONGLONG lOff;
    UINT nOrigin;
    tagRAISED raised;
    int nTo; // position after
};

TEST(SysExFileTest, SeekStaysInsideThePayload) {
    // With three bytes the positions 0 to 2 can be reached, so Seek refuses 3, the position at
    // which a full Read ends. From the end, the offset counts back from the last byte: 0 gives 2,
    // 1 gives 1, and 3 would give -1, as would an offset of -1 give 3, and both are refused.
    const tagSEEK_CASE kCases[] = {
        {0, 2, CFile::begin, kRaisedNothing, 2},
        {0, 3, CFile::begin, kBadSeek, 0},
        {0, -1, CFile::begin, kBadSeek, 0},
        {1, 1, CFile::current, kRaisedNothing, 2},
        {1, 2, CFile::current, kBadSeek, 1},
        {2, -2, CFile::current, kRaisedNothing, 0},
        {2, -3, CFile::current, kBadSeek, 2},
        {0, 0, CFile::end, kRaisedNothing, 2},
        {0, 1, CFile::end, kRaisedNothing, 1},
        {0, 3, CFile::end, kBadSeek, 0},
        {0, -1, CFile::end, kBadSeek, 0},
        // Only the low 32 bits of the offset count.
        {0, 0x100000001LL, CFile::begin, kRaisedNothing, 1},
    };
    for (const tagSEEK_CASE& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << c.nFrom << " by " << c.lOff << " origin " << c.nOrigin);
        CMessageFileReader reader({Message(0x2A, {0x01, 0x02, 0x03})});
        CQuarnFile& file = reader.File();
        file.m_nPosition = c.nFrom;
        ULONGLONG nResult = 0;
        EXPECT_EQ(Raised([&] { nResult = file.Seek(c.lOff, c.nOrigin); }), c.raised);
        // A refused seek must leave the position where it was.
        EXPECT_EQ(file.m_nPosition, c.nTo);
        if (c.raised == kRaisedNothing) {
            EXPECT_EQ(nResult, static_cast<ULONGLONG>(c.nTo));
        }
    }
}

TEST(SysExFileTest, BadSeekCarriesNoSystemErrorAndThePath) {
    // One byte of payload leaves 0 as the sole position, so a step of 1 fails, and a single
    // message leaves NextMessage nowhere to go.
    CMessageFileReader reader({Message(0x2A, {0x01})});
    EXPECT_TRUE(Throws<CFileException>([&] { reader.File().Seek(1, CFile::current); },
                                       [&](const CFileException& e) {
                                           return e.m_cause == CFileException::badSeek &&
                                                  e.m_lOsError == -1 &&
                                                  e.m_strFileName == reader.Path().c_str();
                                       }));
    EXPECT_TRUE(Throws<CFileException>([&] { reader.File().NextMessage(); },
                                       [&](const CFileException& e) {
                                           return e.m_cause == CFileException::badSeek &&
                                                  e.m_lOsError == -1 &&
                                                  e.m_strFileName == reader.Path().c_str();
                                       }));
}

TEST(SysExFileTest, NextMessageStopsAtTheLast) {
    CMessageFileReader reader({Message(0x21, {0x01}), Message(0x22, {0x02, 0x03})});
    CQuarnFile& file = reader.File();
    BYTE nByte = 0;
    // Moves the position off 0, so that the check after NextMessage proves it was set back.
    file.Read(&nByte, 1);
    CQuarnSysExMsg* pNext = file.NextMessage();
    EXPECT_EQ(pNext, file.m_messages.GetAt(1));
    EXPECT_EQ(file.m_nCurrent, 1);
    EXPECT_EQ(file.m_nPosition, 0);
    file.Read(&nByte, 1);
    // The refusal leaves both the index and the position alone, so the last message can still be
    // read.
    EXPECT_EQ(Raised([&] { file.NextMessage(); }), kBadSeek);
    EXPECT_EQ(file.m_nCurrent, 1);
    EXPECT_EQ(file.m_nPosition, 1);
}

// A file opened for writing holds no messages until one is added.
TEST(SysExFileTest, WithoutMessagesNothingIsRead) {
    CTempDir dir;
    CQuarnFile file;
    ASSERT_TRUE(file.Open(dir.Path("new.syx").c_str(), kCreateWrite));
    BYTE buffer[4];
    CString str = "kept";
    // Without messages, reading, seeking and moving on give 0 or null instead of raising;
    // GetCurrentMessage has nothing to return and raises.
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Seek(1, CFile::begin), 0u);
    EXPECT_EQ(file.NextMessage(), nullptr);
    EXPECT_EQ(file.ReadString(str), 0);
    EXPECT_EQ(str, "kept");
    EXPECT_EQ(Raised([&] { file.GetCurrentMessage(); }), kInvalidArg);
}

TEST(SysExFileTest, CurrentIndexOutsideTheListIsAnInvalidArgument) {
    CMessageFileReader reader({Message(0x21, {0x01})});
    CQuarnFile& file = reader.File();
    BYTE nByte = 0;
    CString str;
    file.m_nCurrent = 1; // at the end: nothing to read
    EXPECT_EQ(file.Read(&nByte, 1), 0u);
    EXPECT_EQ(file.ReadString(str), 0);
    // One past the end counts as the end of the data, but anything beyond it, or below 0, is
    // refused.
    file.m_nCurrent = 2;
    EXPECT_EQ(Raised([&] { file.Read(&nByte, 1); }), kInvalidArg);
    EXPECT_EQ(Raised([&] { file.Seek(0, CFile::begin); }), kInvalidArg);
    EXPECT_EQ(Raised([&] { file.ReadString(str); }), kInvalidArg);
    file.m_nCurrent = -1;
    EXPECT_EQ(Raised([&] { file.GetCurrentMessage(); }), kInvalidArg);
}

struct tagSTRING_CASE {
    Bytes payload;
    tagRAISED raised;
    int nResult;
    // Null in the rows that raise, where the string and the position must stay as they were.
    const char* lpszExpected;
};

TEST(SysExFileTest, ReadStringNeedsItsZeroBeforeThePayloadsLastByte) {
    // The result counts the zero too: 41 42 00 01 gives "AB" and 3, which is also the new
    // position. The same bytes without the 01 are corrupt data, because the zero is then the
    // payload's last byte. 0xC1 shows that bit 7 of a character survives.
    const tagSTRING_CASE kCases[] = {
        {{0x41, 0x42, 0x00, 0x01}, kRaisedNothing, 3, "AB"},
        {{0x00, 0x01}, kRaisedNothing, 1, ""},
        {{0xC1, 0x00, 0x00}, kRaisedNothing, 2, "\xC1"},
        {{0x41, 0x42, 0x00}, kCorrupt, 0, nullptr},
        {{0x41, 0x42}, kCorrupt, 0, nullptr},
        {{0x00}, kCorrupt, 0, nullptr},
        {{}, kCorrupt, 0, nullptr},
    };
    for (const tagSTRING_CASE& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "payload\n" << HexDump(c.payload));
        CMessageFileReader reader({Message(0x21, c.payload)});
        CString str = "before";
        int nResult = -1;
        EXPECT_EQ(Raised([&] { nResult = reader.File().ReadString(str); }), c.raised);
        if (c.lpszExpected != nullptr) {
            EXPECT_EQ(nResult, c.nResult);
            EXPECT_EQ(str, c.lpszExpected);
            EXPECT_EQ(reader.File().m_nPosition, c.nResult);
        } else {
            EXPECT_EQ(str, "before");
            EXPECT_EQ(reader.File().m_nPosition, 0);
        }
    }
}

TEST(SysExFileTest, WriteStringEndsWithOneZero) {
    // An empty string still writes its zero.
    EXPECT_TRUE(SameBytes({0x00}, WrittenPayload([](CQuarnFile& f) { f.WriteString(""); })));
    EXPECT_TRUE(
        SameBytes({'A', 'B', 0x00}, WrittenPayload([](CQuarnFile& f) { f.WriteString("AB"); })));
    EXPECT_TRUE(SameBytes({'A', 0x00}, WrittenPayload([](CQuarnFile& f) {
                              f.WriteString(CString("A\0B", 3)); // up to the first zero
                          })));
}

// The buffer ends where the last write ended; a write of nothing still marks it dirty.
TEST(SysExFileTest, WriteSetsTheBuffersLength) {
    CTempDir dir;
    CQuarnFile file;
    ASSERT_TRUE(file.Open(dir.Path("new.syx").c_str(), kCreateWrite));
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    file.Write(bytes, 5);
    EXPECT_EQ(file.m_buffer.GetSize(), 5);
    // One byte written at position 2 ends at 3, so the two old bytes after it are dropped and not
    // kept as in a plain file.
    file.m_nPosition = 2;
    file.Write(bytes, 1);
    EXPECT_EQ(file.m_buffer.GetSize(), 3);
    file.m_nPosition = 1;
    // Cleared by hand, as the earlier writes had set it already.
    file.m_bDirty = FALSE;
    file.Write(nullptr, 0);
    EXPECT_TRUE(file.m_bDirty);
    EXPECT_EQ(file.m_buffer.GetSize(), 1);
    // No message was added to take the buffer, so it is dropped and not flushed.
    file.Abort();
}

struct tagFLUSH_CASE {
    const char* lpszName;
    // Runs after the first message has its header and before Close.
    std::function<void(CQuarnFile&)> write;
    Bytes expected; // the whole file
};

// What a message holds between SetHeader and its first commit: no payload, no checksum and no
// 0xF7.
const BYTE kHeaderOnly[] = {0xF0, 0x00, 0x00, kSpecManufacturerId, 0x00, 0x5A, 0x2A};

TEST(SysExFileTest, FlushWritesEveryMessageAsCommitted) {
    // The first two rows differ by one call: without a write the buffer is not dirty and the
    // header goes out as it stands, while a write of no bytes makes the commit add the checksum
    // and 0xF7.
    const tagFLUSH_CASE kCases[] = {
        {"nothing written: the header alone", [](CQuarnFile&) {},
         Bytes(std::begin(kHeaderOnly), std::end(kHeaderOnly))},
        {"a write of nothing: an empty payload", [](CQuarnFile& f) { f.Write(nullptr, 0); },
         EncodeMessage(Message(0x2A, {}))},
        {"bytes",
         [](CQuarnFile& f) {
             f.Write(Bytes{0x81, 0x02}.data(), 2);
         },
         EncodeMessage(Message(0x2A, {0x81, 0x02}))},
        {"a second message",
         [](CQuarnFile& f) {
             f.Write(Bytes{0x01}.data(), 1);
             // AddMessage appends but does not move on. NextMessage then commits 0x01 to the first
             // message before it makes the new one current, so the header and the bytes that
             // follow go to the second.
             f.AddMessage();
             f.NextMessage()->SetHeader(0x00, 0x5A, 0x22, nullptr, 0);
             f.Write(Bytes{0x02}.data(), 1);
         },
         EncodeFile({Message(0x2A, {0x01}), Message(0x22, {0x02})})},
    };
    for (const tagFLUSH_CASE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        CTempDir dir;
        {
            CQuarnFile file;
            ASSERT_TRUE(file.Open(dir.Path("out.syx").c_str(), kCreateWrite));
            // The first message added is current at once, and needs its header before the commit
            // encodes the payload behind it.
            file.AddMessage()->SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
            c.write(file);
            // Close writes the file, so the comparison has to come after it.
            file.Close();
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(file.m_messages.GetSize(), 0);
        }
        EXPECT_TRUE(SameBytes(c.expected, ReadFileBytes(dir.Path("out.syx"))));
    }
}

// Moving on commits the bytes written so far; there must be a message to move to.
TEST(SysExFileTest, NextMessageCommitsAndNeedsAnAddedMessage) {
    CTempDir dir;
    CQuarnFile file;
    ASSERT_TRUE(file.Open(dir.Path("out.syx").c_str(), kCreateWrite));
    CQuarnSysExMsg* pFirst = file.AddMessage();
    pFirst->SetHeader(0x00, 0x5A, 0x21, nullptr, 0);
    file.Write(Bytes{0x05}.data(), 1);
    EXPECT_EQ(Raised([&] { file.NextMessage(); }), kBadSeek);
    EXPECT_FALSE(file.m_bDirty); // committed before the refusal
    // The committed message is raw, so the helper returns the full wire form here and not the
    // payload 0x05.
    EXPECT_TRUE(SameBytes(EncodeMessage(Message(0x21, {0x05})), PayloadOf(file, 0)));
    file.Abort();
}

TEST(SysExFileTest, AbortAndDestructionOfAWrittenFile) {
    CTempDir dir;
    const std::string strAborted = dir.Path("aborted.syx");
    const std::string strDropped = dir.Path("dropped.syx");
    {
        CQuarnFile aborted;
        ASSERT_TRUE(aborted.Open(strAborted.c_str(), kCreateWrite));
        aborted.AddMessage()->SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
        aborted.Write(Bytes{0x01}.data(), 1);
        aborted.Abort();
        EXPECT_FALSE(aborted.IsOpen());
        EXPECT_EQ(aborted.m_messages.GetSize(), 0);

        CQuarnFile dropped; // destroyed while open: flushed and closed
        ASSERT_TRUE(dropped.Open(strDropped.c_str(), kCreateWrite));
        dropped.AddMessage()->SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
        dropped.Write(Bytes{0x01}.data(), 1);
    }
    // Opening created the file, and Abort leaves it there without any message.
    EXPECT_TRUE(ReadFileBytes(strAborted).empty());
    EXPECT_TRUE(SameBytes(EncodeMessage(Message(0x2A, {0x01})), ReadFileBytes(strDropped)));
}

TEST(SysExFileTest, SetFilePathRefusesNull) {
    CQuarnFile file;
    EXPECT_EQ(Raised([&] { file.SetFilePath(nullptr); }), kInvalidArg);
    // The path can be set without opening anything.
    file.SetFilePath("elsewhere.syx");
    EXPECT_EQ(file.GetFilePath(), "elsewhere.syx");
}
} // namespace

// Loading reads the disk file in large chunks; flushing hands every message over in one write.
TEST(SysExFileTest, LoadingAndFlushingTakeFewSystemCalls) {
    // Payload lengths run from 0 to 96 and start over. They add up to 94,890 bytes, and with nine
    // bytes of framing for each message to 112,890 even before the high-bits bytes, which clears
    // the size asserted below.
    std::vector<CMessageSpec> messages;
    for (int i = 0; i < 2000; ++i) {
        messages.push_back(Message(0x2A, Bytes(static_cast<std::size_t>(i % 97), 0x85)));
    }
    const Bytes bytes = EncodeFile(messages);
    ASSERT_GT(bytes.size(), 100000u);
    // The tests take the difference of two counts, so calls made earlier do not matter.
    const ULONGLONG nReadsBefore = GetOsCallCount(kOsRead);
    CMessageFileReader reader(bytes);
    EXPECT_EQ(reader.File().m_messages.GetSize(), 2000);
    // Reading once per message, or byte by byte, would exceed this bound by far.
    EXPECT_LE(GetOsCallCount(kOsRead) - nReadsBefore, 2u);

    CTempDir dir;
    CQuarnFile file;
    ASSERT_TRUE(file.Open(dir.Path("out.syx").c_str(), kCreateWrite));
    for (int i = 0; i < 2000; ++i) {
        CQuarnSysExMsg* pMsg = file.AddMessage();
        // The first message is current as soon as it is added; for the others, NextMessage commits
        // the one before and moves on.
        if (i > 0) {
            pMsg = file.NextMessage();
        }
        pMsg->SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
        // Needed even when i % 97 is 0: the write of no bytes marks the buffer dirty, without
        // which that message would go out as a bare header and the files would differ.
        file.Write(Bytes(static_cast<std::size_t>(i % 97), 0x85).data(), static_cast<UINT>(i % 97));
    }
    // Counted from just before Close, so the single write allowed is the one that carries all 2000
    // messages.
    const ULONGLONG nWritesBefore = GetOsCallCount(kOsWrite);
    file.Close();
    EXPECT_EQ(GetOsCallCount(kOsWrite) - nWritesBefore, 1u);
    EXPECT_TRUE(SameBytes(bytes, ReadFileBytes(dir.Path("out.syx"))));
}
