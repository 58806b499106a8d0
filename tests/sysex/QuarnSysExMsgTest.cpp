/*
 * Checks how one SysEx message is built, decoded, verified, copied and archived, with the wire
 * bytes written out by hand or sealed by a helper here and not by the class under test. A message
 * is in one of two states: raw, when it holds the whole wire message, or decoded, when it holds
 * the payload alone and its IDs live in members. SetHeader and then EncodeData lead to the raw
 * state; the constructor from bytes, SetMessage with TRUE and Serialize from a loading archive
 * lead to the decoded one. HeldBytes shows the bytes in either state.
 */
#include "MessageBytes.h"

#include "platform/Archive.h"
#include "platform/InvalidArgException.h"
#include "support/ExpectThrow.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {
// Taken from the class, so that the expected bytes and the checksums derived from them follow the
// ID if it changes.
constexpr BYTE M = CQuarnSysExMsg::kManufacturerId;

// The bytes followed by the checksum that makes the XOR of every byte after 0xF0 zero in its
// low seven bits, and 0xF7.
Bytes Sealed(Bytes wire) {
    BYTE nSum = 0;
    // For F0 00 00 M 00 5A 2A 40 01 the sum is M ^ 0x31, as 0x5A ^ 0x2A = 0x70 and 0x70 ^ 0x40 ^
    // 0x01 = 0x31.
    for (std::size_t i = 1; i < wire.size(); ++i) {
        nSum ^= wire[i];
    }
    wire.push_back(nSum & 0x7F);
    wire.push_back(0xF7);
    return wire;
}

// Built from iterators, so the many zero bytes of a message do not end the string early.
std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Eight bytes, so that packing needs a full group and a group of one. Of the first seven, bytes 0,
// 2 and 5 have bit 7 set, which gives 0x40 + 0x10 + 0x02 = 0x52; the last, 0xFF, becomes 0x40
// 0x7F. For the checksum, 0x5A ^ 0x2A ^ 0x52 = 0x22, the bytes 1 to 7 cancel out, and 0x22 ^ 0x40
// ^ 0x7F = 0x1D is left to combine with M.
const Bytes kExamplePayload = {0x81, 0x02, 0x83, 0x04, 0x05, 0x86, 0x07, 0xFF};
// Device 0x00, product 0x5A, procedure 0x2A, the payload above.
const Bytes kExampleWire = {0xF0, 0x00, 0x00, M,    0x00, 0x5A, 0x2A, 0x52, 0x01,
                            0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x40, 0x7F, (M ^ 0x1D) & 0x7F,
                            0xF7};
// Seven header bytes and ten packed bytes come before it.
constexpr int kExampleChecksumIndex = 17;

TEST(QuarnSysExMsgTest, SetHeaderThenEncodeDataBuildsTheExample) {
    CQuarnSysExMsg msg;
    // A null payload leaves the header alone, without checksum and 0xF7, for EncodeData to
    // complete.
    msg.SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
    EXPECT_TRUE(SameBytes({0xF0, 0x00, 0x00, M, 0x00, 0x5A, 0x2A}, HeldBytes(msg)));
    EXPECT_TRUE(msg.m_bRaw);
    EXPECT_EQ(msg.m_nHeaderLength, 7);
    EXPECT_EQ(msg.m_nProductId, 0x5A);
    EXPECT_EQ(msg.m_nProcedureId, 0x2A);
    msg.EncodeData(kExamplePayload.data(), static_cast<int>(kExamplePayload.size()));
    EXPECT_TRUE(SameBytes(kExampleWire, HeldBytes(msg)));
    EXPECT_TRUE(msg.m_bRaw);
}

TEST(QuarnSysExMsgTest, DecodingTheExample) {
    const CQuarnSysExMsg msg(MakeByteArray(kExampleWire));
    EXPECT_TRUE(SameBytes(kExamplePayload, HeldBytes(msg)));
    EXPECT_FALSE(msg.m_bRaw);
    EXPECT_FALSE(msg.m_bOneByteId);
    EXPECT_EQ(msg.m_nManufacturerId, M);
    EXPECT_EQ(msg.m_nDeviceId, 0x00);
    EXPECT_EQ(msg.m_nProductId, 0x5A);
    EXPECT_EQ(msg.m_nProcedureId, 0x2A);
}

// Seven bytes to a group behind a byte of their high bits, bit 6 for the first.
TEST(QuarnSysExMsgTest, PackingBothWays) {
    struct Case {
        Bytes payload;
        Bytes packed;
    };
    // In the last row the first group has its high bits at bytes 0, 2, 4 and 6, giving 0x55, and
    // the second at bytes 1, 3 and 5, giving 0x2A; the rows before it cover no data, short groups
    // and one full group.
    const Case cases[] = {
        {{}, {}},
        {{0x81}, {0x40, 0x01}},
        {{0x00, 0x7F}, {0x00, 0x00, 0x7F}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}},
        {kExamplePayload, {0x52, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x40, 0x7F}},
        {{0x80, 0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0x88, 0x09, 0x8A, 0x0B, 0x8C, 0x0D},
         {0x55, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x2A, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
          0x0D}},
    };
    for (const Case& c : cases) {
        const Bytes wire = Sealed(Concat({0xF0, 0x00, 0x00, M, 0x01, 0x58, 0x22}, c.packed));
        const BYTE* pPayload = c.payload.empty() ? nullptr : c.payload.data();
        const int nLength = static_cast<int>(c.payload.size());

        CQuarnSysExMsg built;
        built.SetHeader(0x01, 0x58, 0x22, nullptr, 0);
        built.EncodeData(pPayload, nLength);
        EXPECT_TRUE(SameBytes(wire, HeldBytes(built))) << "payload\n" << HexDump(c.payload);

        // To SetHeader a null pointer means that no payload is given yet, so an empty payload
        // needs an address and the length 0: that call must add the checksum and 0xF7 as
        // EncodeData does.
        const BYTE nNoPayload = 0;
        CQuarnSysExMsg direct;
        direct.SetHeader(0x01, 0x58, 0x22, pPayload != nullptr ? pPayload : &nNoPayload, nLength);
        EXPECT_TRUE(SameBytes(wire, HeldBytes(direct))) << "payload\n" << HexDump(c.payload);

        const CQuarnSysExMsg decoded(MakeByteArray(wire));
        EXPECT_TRUE(SameBytes(c.payload, HeldBytes(decoded))) << "wire\n" << HexDump(wire);
        EXPECT_EQ(decoded.m_nDeviceId, 0x01);
        EXPECT_EQ(decoded.m_nProductId, 0x58);
        EXPECT_EQ(decoded.m_nProcedureId, 0x22);
    }
}

TEST(QuarnSysExMsgTest, EveryPayloadLengthRoundTrips) {
    for (int n = 0; n <= 50; ++n) {
        Bytes payload;
        for (int i = 0; i < n; ++i) {
            // Spreads bit 7 unevenly over the groups: i = 4 gives 0x94 from the product alone,
            // while i = 6 gives 222 + 128 = 350, which the cast wraps to 0x5E.
            payload.push_back(static_cast<BYTE>(i * 37 + (i % 3 == 0 ? 0x80 : 0)));
        }
        CQuarnSysExMsg built;
        built.SetHeader(0x00, 0x56, 0x24, nullptr, 0);
        built.EncodeData(payload.data(), n);
        const Bytes wire = HeldBytes(built);
        // Nine bytes are not payload: seven of header, the checksum and 0xF7.
        const int nPacked = static_cast<int>(wire.size()) - 9;
        // One high-bits byte is added for each group begun: 8 bytes pack to 10, and 50 pack to 58.
        EXPECT_EQ(nPacked, n + (n + 6) / 7) << n << " bytes";
        // A remainder of 1 would mean a high-bits byte with no data after it, which encoding must
        // not produce.
        EXPECT_NE(nPacked % 8, 1) << n << " bytes";
        const CQuarnSysExMsg decoded(MakeByteArray(wire));
        EXPECT_TRUE(SameBytes(payload, HeldBytes(decoded))) << n << " bytes";
    }
}

TEST(QuarnSysExMsgTest, AnyChangedLowBitRaisesCorruptData) {
    // Covers what the checksum covers, itself included; 0xF0 and 0xF7 stay as they are. Changing
    // index 1 from 0x00 also turns the ID into its one-byte form, and the checksum must still
    // catch it.
    for (int nIndex = 1; nIndex <= kExampleChecksumIndex; ++nIndex) {
        // The lowest and the highest of the seven bits the checksum covers.
        for (BYTE nBit : {0x01, 0x40}) {
            Bytes wire = kExampleWire;
            wire[nIndex] ^= nBit;
            const CByteArray bytes = MakeByteArray(wire);
            // Decoding, as a file reads its messages: the message under construction is freed.
            EXPECT_THROW_CAUSE(delete new CQuarnSysExMsg(bytes), CSysExException,
                               CSysExException::corruptData)
                << "index " << nIndex << ", bit " << int(nBit);
            // Taking the message raw must refuse the same bytes, so a caller that skips decoding
            // still learns of the damage.
            CQuarnSysExMsg raw;
            EXPECT_THROW_CAUSE(raw.SetMessage(bytes, FALSE), CSysExException,
                               CSysExException::corruptData)
                << "index " << nIndex << ", bit " << int(nBit) << ", without decoding";
        }
    }
}

// Bit 7 is not covered by the checksum; a data byte is taken as it is.
TEST(QuarnSysExMsgTest, BitSevenIsNotChecked) {
    struct Case {
        const char* lpszWhat;
        int nIndex;
        Bytes payload;
    };
    // In the first two rows the payload is unchanged, as bit 7 of a high-bits byte belongs to no
    // data byte. In the third, 0x02 arrives as 0x82 and stays so, although its bit in 0x52 is
    // clear: decoding adds high bits and clears none.
    const Case cases[] = {
        {"checksum", kExampleChecksumIndex, kExamplePayload},
        {"high-bits byte", 7, kExamplePayload},
        {"data byte", 9, {0x81, 0x82, 0x83, 0x04, 0x05, 0x86, 0x07, 0xFF}},
    };
    for (const Case& c : cases) {
        Bytes wire = kExampleWire;
        wire[c.nIndex] ^= 0x80;
        const CQuarnSysExMsg msg(MakeByteArray(wire));
        EXPECT_TRUE(SameBytes(c.payload, HeldBytes(msg))) << c.lpszWhat;
    }
}

// m packed bytes between the header and the checksum; a lone final high-bits byte carries no
// data.
TEST(QuarnSysExMsgTest, DecodedLengths) {
    struct Case {
        int m;
        int n;
    };
    // 9 packed bytes are a full group of 8 and a lone high-bits byte, so 7 bytes come out as for
    // 8; with 10, the second group gives one byte more.
    const Case cases[] = {{0, 0}, {2, 1}, {8, 7}, {9, 7}, {10, 8}, {16, 14}, {17, 14}};
    // The headers are seven and five bytes long, so the packed data must be found from the form of
    // the ID and not at a fixed index.
    const Bytes headers[] = {{0xF0, 0x00, 0x00, M, 0x00, 0x5A, 0x2A}, {0xF0, M, 0x00, 0x5A, 0x2A}};
    for (const Bytes& header : headers) {
        for (const Case& c : cases) {
            Bytes packed;
            for (int i = 0; i < c.m; ++i) {
                packed.push_back(static_cast<BYTE>(i + 1));
            }
            const Bytes wire = Sealed(Concat(header, packed));
            const CQuarnSysExMsg msg(MakeByteArray(wire));
            EXPECT_EQ(HeldBytes(msg).size(), static_cast<std::size_t>(c.n)) << HexDump(wire);
        }
    }
}

// Where the checksum would be, the header's last byte stands, so the message is refused as an
// invalid argument and not as corrupt data.
TEST(QuarnSysExMsgTest, AHeaderOnlyMessageHasNoRoomForTheChecksum) {
    const Bytes cases[] = {
        {0xF0, 0x00, 0x00, M, 0x00, 0x5A, 0x2A, 0xF7},
        {0xF0, M, 0x00, 0x5A, 0x2A, 0xF7},
    };
    for (const Bytes& wire : cases) {
        CQuarnSysExMsg msg;
        EXPECT_THROW_PTR(msg.SetMessage(MakeByteArray(wire), TRUE), CInvalidArgException)
            << HexDump(wire);
    }
}

// The reader takes either form of the manufacturer ID, whatever its value; the checksum then
// covers every byte after 0xF0.
TEST(QuarnSysExMsgTest, OneAndThreeByteManufacturerIds) {
    struct Case {
        Bytes id;
        int nManufacturerId;
        BOOL bOneByteId;
    };
    // A first byte of 0x00 announces the three-byte form, whose other two bytes make the number:
    // 0x12 and 0x34 give 0x1234. Any other first byte here is the whole ID.
    const Case cases[] = {
        {{0x7D}, 0x7D, TRUE},
        {{0x41}, 0x41, TRUE},
        {{0x00, 0x12, 0x34}, 0x1234, FALSE},
        {{0x00, 0x00, M}, M, FALSE},
    };
    for (const Case& c : cases) {
        const Bytes wire =
            Sealed(Concat(Concat({0xF0}, c.id), {0x03, 0x57, 0x26, 0x40, 0x01, 0x02}));
        const CQuarnSysExMsg msg(MakeByteArray(wire));
        EXPECT_EQ(msg.m_nManufacturerId, c.nManufacturerId) << HexDump(wire);
        EXPECT_EQ(msg.m_bOneByteId, c.bOneByteId) << HexDump(wire);
        EXPECT_EQ(msg.m_nDeviceId, 0x03) << HexDump(wire);
        EXPECT_EQ(msg.m_nProductId, 0x57) << HexDump(wire);
        EXPECT_EQ(msg.m_nProcedureId, 0x26) << HexDump(wire);
        EXPECT_TRUE(SameBytes({0x81, 0x02}, HeldBytes(msg))) << HexDump(wire);
    }
}

TEST(QuarnSysExMsgTest, SetMessageWithoutDecodingVerifiesTheChecksum) {
    CQuarnSysExMsg msg;
    msg.SetMessage(MakeByteArray(kExampleWire), FALSE);
    EXPECT_TRUE(msg.m_bRaw);
    EXPECT_TRUE(SameBytes(kExampleWire, HeldBytes(msg)));
    EXPECT_EQ(msg.m_nProductId, 0x5A);
    // Passes by not throwing, which shows that the failure below comes from the changed byte.
    msg.VerifyChecksum();
    // Index 10 holds 0x03, so writing 0x00 there changes the XOR by 0x03 while the stored checksum
    // stays.
    msg.m_pBytes->SetAt(10, 0x00);
    EXPECT_THROW_CAUSE(msg.VerifyChecksum(), CSysExException, CSysExException::corruptData);
}

TEST(QuarnSysExMsgTest, AssignmentCopiesTheMessageAndItsIds) {
    const CQuarnSysExMsg source(MakeByteArray(kExampleWire));
    CQuarnSysExMsg target;
    // Gives the target a raw state and IDs that differ from the source's, so that a member left
    // out of the assignment shows.
    target.SetHeader(0x10, 0x56, 0x21, nullptr, 0);
    CQuarnSysExMsg& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_TRUE(SameBytes(kExamplePayload, HeldBytes(target)));
    EXPECT_FALSE(target.m_bRaw);
    EXPECT_EQ(target.m_nHeaderLength, source.m_nHeaderLength);
    EXPECT_EQ(target.m_nManufacturerId, M);
    EXPECT_EQ(target.m_nDeviceId, 0x00);
    EXPECT_EQ(target.m_nProductId, 0x5A);
    EXPECT_EQ(target.m_nProcedureId, 0x2A);
}

TEST(QuarnSysExMsgTest, CopyFromAMessageWithoutBytesTakesTheIds) {
    CQuarnSysExMsg empty;
    empty.m_nDeviceId = 0x04;
    empty.m_nProductId = 0x57;
    empty.m_nProcedureId = 0x28;
    empty.m_bRaw = TRUE;
    CQuarnSysExMsg target(MakeByteArray(kExampleWire));
    target.Copy(empty);
    // The target keeps its own bytes, as the source has none to give, but the raw flag and the IDs
    // are the source's.
    EXPECT_TRUE(SameBytes(kExamplePayload, HeldBytes(target)));
    EXPECT_TRUE(target.m_bRaw);
    EXPECT_EQ(target.m_nDeviceId, 0x04);
    EXPECT_EQ(target.m_nProductId, 0x57);
    EXPECT_EQ(target.m_nProcedureId, 0x28);
}

TEST(QuarnSysExMsgTest, ArchiveLoadingDecodesOneMessage) {
    std::stringbuf stream(AsString(Concat(kExampleWire, kExampleWire)));
    CArchive ar(stream, CArchive::load);
    CQuarnSysExMsg msg;
    msg.Serialize(ar);
    EXPECT_TRUE(SameBytes(kExamplePayload, HeldBytes(msg)));
    EXPECT_EQ(msg.m_nProcedureId, 0x2A);
    // The second message must remain in the stream: loading stops at the first 0xF7 and does not
    // read ahead.
    EXPECT_EQ(stream.in_avail(), static_cast<std::streamsize>(kExampleWire.size()));

    Bytes corrupt = kExampleWire;
    corrupt[10] ^= 0x01;
    std::stringbuf corruptStream(AsString(corrupt));
    CArchive corruptAr(corruptStream, CArchive::load);
    EXPECT_THROW_CAUSE(msg.Serialize(corruptAr), CSysExException, CSysExException::corruptData);
}

// Storing builds the message again from its manufacturer ID and payload alone.
TEST(QuarnSysExMsgTest, ArchiveStoringRawAndDecoded) {
    CQuarnSysExMsg raw;
    raw.SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
    raw.EncodeData(kExamplePayload.data(), static_cast<int>(kExamplePayload.size()));
    CQuarnSysExMsg decoded(
        MakeByteArray(Sealed({0xF0, 0x00, 0x00, M, 0x00, 0x5A, 0x2A, 0x40, 0x01})));
    struct Case {
        const char* lpszWhat;
        CQuarnSysExMsg* pMsg;
        Bytes stored;
    };
    // The raw message holds its header and goes out complete. The decoded one holds the payload
    // 0x81 alone, so device, product and procedure are absent from what is stored, and the
    // checksum comes down to M ^ 0x40 ^ 0x01.
    const Case cases[] = {
        {"raw", &raw, kExampleWire},
        {"decoded", &decoded, {0xF0, 0x00, 0x00, M, 0x40, 0x01, (M ^ 0x41) & 0x7F, 0xF7}},
    };
    for (const Case& c : cases) {
        std::stringbuf stream;
        CArchive ar(stream, CArchive::store);
        c.pMsg->Serialize(ar);
        // Read while the archive is still open, so Serialize must have passed its bytes on to the
        // stream by then.
        const std::string strStored = stream.str();
        EXPECT_TRUE(SameBytes(c.stored, Bytes(strStored.begin(), strStored.end()))) << c.lpszWhat;
    }
}
} // namespace

namespace {
// A message taken raw can be decoded later from the bytes it holds.
TEST(QuarnSysExMsgTest, DecodingTheBytesItHolds) {
    CQuarnSysExMsg msg;
    msg.SetMessage(MakeByteArray(kExampleWire), FALSE);
    // The argument is the message's own array, so its bytes must not be lost before they are
    // decoded.
    msg.SetMessage(*msg.m_pBytes, TRUE);
    EXPECT_TRUE(SameBytes(kExamplePayload, HeldBytes(msg)));
    EXPECT_FALSE(msg.m_bRaw);
    // Starts over from a decoded state: the payload gives way to a bare header and the message is
    // raw again.
    msg.SetHeader(0x00, 0x5A, 0x2A, nullptr, 0);
    msg.EncodeData(kExamplePayload.data(), static_cast<int>(kExamplePayload.size()));
    msg.SetMessage(*msg.m_pBytes, FALSE);
    EXPECT_TRUE(SameBytes(kExampleWire, HeldBytes(msg)));
}
} // namespace
