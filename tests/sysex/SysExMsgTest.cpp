/*
 * Checks how a SysEx message is decoded from its wire bytes, built, completed, archived, copied
 * and dumped. A test puts literal byte lists in through SetMessage, BuildMessage or a loading
 * archive, then compares the fields and the held bytes with literal results. What the held bytes
 * mean depends on how they came in: undecoded and built messages hold everything from 0xF0 on,
 * decoded ones the payload alone. The creation and framing tests cover both message classes, the
 * others use CSysExMsg directly.
 */
#include "MessageBytes.h"

#include "platform/Archive.h"
#include "platform/DumpContext.h"
#include "platform/InvalidArgException.h"
#include "support/ExpectThrow.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExException.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {
// Both message classes, made through their run-time class as the archive path makes them.
const CRuntimeClass* const kMessageClasses[] = {RUNTIME_CLASS(CSysExMsg),
                                                RUNTIME_CLASS(CQuarnSysExMsg)};

// The cast is unchecked, so pClass must be CSysExMsg or a class derived from it. A null from
// CreateObject passes through as an empty pointer, and the caller owns the object.
std::unique_ptr<CSysExMsg> NewMessage(const CRuntimeClass* pClass) {
    return std::unique_ptr<CSysExMsg>(static_cast<CSysExMsg*>(pClass->CreateObject()));
}

// The iterator range carries the length, so 0x00 bytes inside a message are kept; a conversion
// from a plain C string would stop at the first one.
std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Where char is signed, a byte above 0x7F is negative in the string; converting it to BYTE works
// modulo 256, so -16 is 0xF0 again.
Bytes AsBytes(const std::string& str) {
    return Bytes(str.begin(), str.end());
}

TEST(SysExMsgTest, RunTimeClassesAreCreatableMessages) {
    struct Case {
        const CRuntimeClass* pClass;
        const char* lpszName;
        const CRuntimeClass* pBase;
        UINT nSchema;
    };
    // The derived class does not take over its base's schema number: CSysExMsg has 1,
    // CQuarnSysExMsg has kNoSchema.
    const Case cases[] = {
        {RUNTIME_CLASS(CSysExMsg), "CSysExMsg", RUNTIME_CLASS(CObject), 1},
        {RUNTIME_CLASS(CQuarnSysExMsg), "CQuarnSysExMsg", RUNTIME_CLASS(CSysExMsg),
         CRuntimeClass::kNoSchema},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.pClass->m_lpszClassName, c.lpszName);
        EXPECT_EQ(c.pClass->m_pBaseClass, c.pBase) << c.lpszName;
        EXPECT_EQ(c.pClass->m_nSchema, c.nSchema) << c.lpszName;
        EXPECT_EQ(CRuntimeClass::FromName(c.lpszName), c.pClass) << c.lpszName;
        const std::unique_ptr<CSysExMsg> pMsg = NewMessage(c.pClass);
        // An ASSERT, because the next lines go through the pointer.
        ASSERT_NE(pMsg, nullptr) << c.lpszName;
        EXPECT_EQ(pMsg->GetRuntimeClass(), c.pClass) << c.lpszName;
        // A new message has no byte array at all, which differs from one that was set with an
        // empty payload.
        EXPECT_EQ(pMsg->m_pBytes, nullptr) << c.lpszName;
    }
}

TEST(SysExMsgTest, SetMessageDecodesTheManufacturerIdAndPayload) {
    struct Case {
        Bytes wire;
        int nManufacturerId;
        BOOL bOneByteId;
        Bytes payload;
    };
    // A 0x00 after 0xF0 marks the three-byte ID, whose last two bytes form the number: 0x12, 0x34
    // gives 0x1234. The first and last cases both give 0x7D, so only m_bOneByteId tells the two
    // forms apart.
    const Case cases[] = {
        {{0xF0, 0x7D, 0x01, 0x02, 0xF7}, 0x7D, TRUE, {0x01, 0x02}},
        {{0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}, 0x1234, FALSE, {0x05}},
        {{0xF0, 0x7D, 0xF7}, 0x7D, TRUE, {}},
        {{0xF0, 0x00, 0x00, 0x7D, 0xF7}, 0x7D, FALSE, {}},
    };
    for (const Case& c : cases) {
        CSysExMsg msg;
        msg.SetMessage(MakeByteArray(c.wire), TRUE);
        EXPECT_EQ(msg.m_nManufacturerId, c.nManufacturerId) << HexDump(c.wire);
        EXPECT_EQ(msg.m_bOneByteId, c.bOneByteId) << HexDump(c.wire);
        EXPECT_FALSE(msg.m_bRaw) << HexDump(c.wire);
        EXPECT_TRUE(SameBytes(c.payload, HeldBytes(msg))) << HexDump(c.wire);
    }
}

// Framing is tested first, so that a message without its framing bytes is a format error
// however short it is; a framed message too short for its header or fixed parts is an
// invalid argument.
TEST(SysExMsgTest, FramingErrorsAndTooShortMessages) {
    enum Outcome { badFormat, invalidArgument, accepted };
    struct Case {
        const char* lpszWhat;
        Bytes wire;
        Outcome generic; // CSysExMsg
        Outcome packed;  // CQuarnSysExMsg
    };
    // In F0 00 F7 the 0x00 announces two more ID bytes, but only the end byte follows. In the last
    // two cases a single 0x00 stands between the ID and 0xF7: for CSysExMsg that is a one-byte
    // payload, for CQuarnSysExMsg it is too little for the packed header.
    const Case cases[] = {
        {"no 0xF0", {0x7D, 0x01, 0xF7}, badFormat, badFormat},
        {"no 0xF7", {0xF0, 0x7D, 0x01}, badFormat, badFormat},
        {"empty", {}, badFormat, badFormat},
        {"0xF0 alone", {0xF0}, badFormat, badFormat},
        {"0xF7 alone", {0xF7}, badFormat, badFormat},
        {"framing only", {0xF0, 0xF7}, invalidArgument, invalidArgument},
        {"three-byte ID cut short", {0xF0, 0x00, 0xF7}, invalidArgument, invalidArgument},
        {"ends in the packed header",
         {0xF0, 0x00, 0x00, 0x7D, 0x00, 0xF7},
         accepted,
         invalidArgument},
        {"ends in the packed header, one-byte ID",
         {0xF0, 0x7D, 0x00, 0xF7},
         accepted,
         invalidArgument},
    };
    for (const Case& c : cases) {
        for (const CRuntimeClass* pClass : kMessageClasses) {
            const Outcome expected = pClass == RUNTIME_CLASS(CSysExMsg) ? c.generic : c.packed;
            const std::unique_ptr<CSysExMsg> pMsg = NewMessage(pClass);
            const CByteArray bytes = MakeByteArray(c.wire);
            auto setMessage = [&] { pMsg->SetMessage(bytes, TRUE); };
            if (expected == badFormat) {
                EXPECT_TRUE(ThrowsCause<CSysExException>(setMessage, CSysExException::badFormat))
                    << pClass->m_lpszClassName << ", " << c.lpszWhat;
            } else if (expected == invalidArgument) {
                EXPECT_TRUE(Throws<CInvalidArgException>(setMessage))
                    << pClass->m_lpszClassName << ", " << c.lpszWhat;
            } else {
                // No expectation is needed here: an exception that leaves the call fails the test.
                setMessage();
            }
        }
    }
    // A null pointer with length 0 must give the same format error as the empty array above, so
    // the length has to be tested before a byte is read.
    for (const CRuntimeClass* pClass : kMessageClasses) {
        const std::unique_ptr<CSysExMsg> pMsg = NewMessage(pClass);
        EXPECT_THROW_CAUSE(pMsg->SetMessage(nullptr, 0, TRUE), CSysExException,
                           CSysExException::badFormat)
            << pClass->m_lpszClassName;
    }
}

TEST(SysExMsgTest, SetMessageWithoutDecodingKeepsEveryByte) {
    // The payload holds 0xF0, 0x00 and 0xFF on purpose: undecoded bytes are kept as they are, even
    // values that mean something as framing.
    const Bytes wire = {0xF0, 0x00, 0x12, 0x34, 0xF0, 0x00, 0xFF, 0xF7};
    CSysExMsg msg;
    msg.SetMessage(wire.data(), static_cast<int>(wire.size()), FALSE);
    EXPECT_TRUE(msg.m_bRaw);
    EXPECT_FALSE(msg.m_bOneByteId);
    EXPECT_EQ(msg.m_nManufacturerId, 0x1234);
    EXPECT_TRUE(SameBytes(wire, HeldBytes(msg)));
    // The ID is read even when nothing is decoded, so a message that ends inside its ID is refused
    // here too.
    EXPECT_THROW_PTR(msg.SetMessage(MakeByteArray({0xF0, 0x00, 0xF7}), FALSE),
                     CInvalidArgException);
}

TEST(SysExMsgTest, BuildMessageWritesTheHeaderAndPayload) {
    struct Case {
        int nManufacturerId;
        BOOL bOneByteId;
        Bytes header;
        bool bPayload;
        Bytes payload;
        Bytes expected;
        int nHeaderLength;
    };
    // nHeaderLength counts 0xF0, the ID bytes and the extra header bytes: F0 7D gives 2, and F0 00
    // 00 34 with AA after it gives 5. The closing 0xF7 is written only when a payload pointer is
    // given, so the second case ends without it while the last one, with an empty payload, has it.
    const Case cases[] = {
        {0x7D, TRUE, {}, true, {0x01, 0x02}, {0xF0, 0x7D, 0x01, 0x02, 0xF7}, 2},
        // The middle byte of the three-byte form is 0x00, not bits 8 to 15 of the ID.
        {0x1234, FALSE, {0xAA}, false, {}, {0xF0, 0x00, 0x00, 0x34, 0xAA}, 5},
        {0x1234, FALSE, {}, true, {0x05}, {0xF0, 0x00, 0x00, 0x34, 0x05, 0xF7}, 4},
        {0x7D, TRUE, {0x01}, true, {}, {0xF0, 0x7D, 0x01, 0xF7}, 3},
    };
    for (const Case& c : cases) {
        CSysExMsg msg;
        // Whatever the message held before is replaced.
        msg.SetMessage(MakeByteArray({0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7}), FALSE);
        // A null payload asks for a header-only message, and data() of an empty vector may be
        // null. An empty payload therefore borrows the address of this byte, whose value does not
        // matter because the length is 0.
        const BYTE nPayloadEnd = 0;
        const BYTE* pPayload = c.payload.empty() ? &nPayloadEnd : c.payload.data();
        msg.BuildMessage(c.nManufacturerId, c.bOneByteId,
                         c.header.empty() ? nullptr : c.header.data(),
                         static_cast<int>(c.header.size()), c.bPayload ? pPayload : nullptr,
                         static_cast<int>(c.payload.size()));
        EXPECT_TRUE(SameBytes(c.expected, HeldBytes(msg)));
        EXPECT_EQ(msg.m_nHeaderLength, c.nHeaderLength) << HexDump(c.expected);
        EXPECT_EQ(msg.m_nManufacturerId, c.nManufacturerId) << HexDump(c.expected);
        EXPECT_EQ(msg.m_bOneByteId, c.bOneByteId) << HexDump(c.expected);
        EXPECT_TRUE(msg.m_bRaw) << HexDump(c.expected);
    }
}

TEST(SysExMsgTest, EncodeDataCompletesAHeaderOnlyMessage) {
    const BYTE header[] = {0xAA};
    const BYTE payload[] = {0x01, 0x02};
    CSysExMsg msg;
    msg.BuildMessage(0x7D, TRUE, header, 1, nullptr, 0);
    EXPECT_TRUE(SameBytes({0xF0, 0x7D, 0xAA}, HeldBytes(msg)));
    // EncodeData appends the payload and the closing 0xF7 to what BuildMessage left open, so it
    // has to follow a BuildMessage call with a null payload.
    msg.EncodeData(payload, 2);
    EXPECT_TRUE(SameBytes({0xF0, 0x7D, 0xAA, 0x01, 0x02, 0xF7}, HeldBytes(msg)));
    EXPECT_TRUE(msg.m_bRaw);
}

// Loading has to stop right after the first 0xF7. The stream holds two messages of four bytes, so
// four must be left after the first load; reading ahead would lose the start of the second. A
// loaded message is decoded, hence the bare payloads.
TEST(SysExMsgTest, ArchiveLoadingConsumesExactlyOneMessage) {
    std::stringbuf stream(AsString({0xF0, 0x7D, 0x05, 0xF7, 0xF0, 0x7D, 0x06, 0xF7}));
    CArchive ar(stream, CArchive::load);
    CSysExMsg first;
    first.Serialize(ar);
    EXPECT_FALSE(first.m_bRaw);
    EXPECT_TRUE(SameBytes({0x05}, HeldBytes(first)));
    EXPECT_EQ(stream.in_avail(), 4);
    CSysExMsg second;
    second.Serialize(ar);
    EXPECT_TRUE(SameBytes({0x06}, HeldBytes(second)));
}

// Running out of input raises the same CSysExException as a wrong first byte, so a caller has one
// error to handle for all three sources.
TEST(SysExMsgTest, ArchiveLoadingRaisesTheFormatError) {
    const Bytes cases[] = {
        {},                 // nothing to read
        {0x7D, 0x05, 0xF7}, // not a message start
        {0xF0, 0x7D, 0x05}, // the bytes run out before 0xF7
    };
    for (const Bytes& wire : cases) {
        std::stringbuf stream(AsString(wire));
        CArchive ar(stream, CArchive::load);
        CSysExMsg msg;
        EXPECT_THROW_CAUSE(msg.Serialize(ar), CSysExException, CSysExException::badFormat)
            << HexDump(wire);
    }
}

// A raw message is stored exactly as held. A decoded one has only its payload, so storing puts
// 0xF0, the ID in the form m_bOneByteId gives and 0xF7 back around it.
TEST(SysExMsgTest, ArchiveStoringWritesTheWireMessage) {
    struct Case {
        const char* lpszWhat;
        Bytes wire;
        BOOL bDecode;
        Bytes stored;
    };
    const Case cases[] = {
        {"raw", {0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}, FALSE, {0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}},
        {"decoded, one-byte ID",
         {0xF0, 0x7D, 0x01, 0x02, 0xF7},
         TRUE,
         {0xF0, 0x7D, 0x01, 0x02, 0xF7}},
        // Built again, so with the middle ID byte 0x00.
        {"decoded, three-byte ID",
         {0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7},
         TRUE,
         {0xF0, 0x00, 0x00, 0x34, 0x05, 0xF7}},
        {"decoded, empty payload", {0xF0, 0x7D, 0xF7}, TRUE, {0xF0, 0x7D, 0xF7}},
    };
    for (const Case& c : cases) {
        CSysExMsg msg;
        msg.SetMessage(MakeByteArray(c.wire), c.bDecode);
        std::stringbuf stream;
        CArchive ar(stream, CArchive::store);
        msg.Serialize(ar);
        // The stream is read while the archive is still open, so the bytes must have reached it by
        // the time Serialize returns.
        EXPECT_TRUE(SameBytes(c.stored, AsBytes(stream.str()))) << c.lpszWhat;
    }
}

TEST(SysExMsgTest, CopyTakesTheBytesAndTheFourFields) {
    CSysExMsg source;
    source.SetMessage(MakeByteArray({0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}), FALSE);
    // The target starts with another ID, the other ID form and decoded bytes, so each field
    // checked below has to change.
    CSysExMsg target;
    target.SetMessage(MakeByteArray({0xF0, 0x7D, 0x01, 0x02, 0xF7}), TRUE);
    target.Copy(source);
    // Index 4 is the payload byte 0x05. If the two messages shared one array, the 0x06 would show
    // up in the target.
    source.m_pBytes->SetAt(4, 0x06); // the copy is the target's own
    EXPECT_TRUE(SameBytes({0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}, HeldBytes(target)));
    EXPECT_EQ(target.m_nManufacturerId, 0x1234);
    EXPECT_FALSE(target.m_bOneByteId);
    EXPECT_TRUE(target.m_bRaw);
    // Copying a message to itself must not empty the array before reading from it.
    target.Copy(target);
    EXPECT_TRUE(SameBytes({0xF0, 0x00, 0x12, 0x34, 0x05, 0xF7}, HeldBytes(target)));
}

TEST(SysExMsgTest, CopyFromAMessageWithoutBytesKeepsTheBytes) {
    CSysExMsg empty;
    // The fields are set by hand because SetMessage would also give the message bytes. Each value
    // differs from what the target holds after its own SetMessage, so a field that was not copied
    // shows.
    empty.m_nHeaderLength = 5;
    empty.m_nManufacturerId = 0x1234;
    empty.m_bOneByteId = FALSE;
    empty.m_bRaw = TRUE;
    CSysExMsg target;
    target.SetMessage(MakeByteArray({0xF0, 0x7D, 0x01, 0x02, 0xF7}), TRUE);
    target.Copy(empty);
    // With no source array the fields are still taken over, but the target's own payload stays.
    EXPECT_TRUE(SameBytes({0x01, 0x02}, HeldBytes(target)));
    EXPECT_EQ(target.m_nHeaderLength, 5);
    EXPECT_EQ(target.m_nManufacturerId, 0x1234);
    EXPECT_FALSE(target.m_bOneByteId);
    EXPECT_TRUE(target.m_bRaw);

    // A target that had no array does not get an empty one either.
    CSysExMsg fresh;
    fresh.Copy(empty);
    EXPECT_EQ(fresh.m_pBytes, nullptr);
    EXPECT_EQ(fresh.m_nHeaderLength, 5);
}

// Two leading bytes, 17 counted ones and 0xF7 make 20, so the dump needs one full line of sixteen
// and a second of four. Each line repeats the prefix and ends without a trailing space. The
// message is set undecoded so that the framing and ID are dumped as well.
TEST(SysExMsgTest, DumpWritesSixteenBytesALine) {
    Bytes wire = {0xF0, 0x7D};
    for (BYTE n = 0; n < 17; ++n) {
        wire.push_back(n);
    }
    wire.push_back(0xF7);
    CSysExMsg msg;
    msg.SetMessage(MakeByteArray(wire), FALSE);
    std::ostringstream os;
    CDumpContext dc(os);
    msg.Dump(dc);
    EXPECT_EQ(os.str(), "Dumping CSysExMsg: F0 7D 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D\n"
                        "Dumping CSysExMsg: 0E 0F 10 F7\n");
}
} // namespace
