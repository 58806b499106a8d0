/*
 * Pins down the wire form of a single parameter value and the byte-swapping file calls. A value
 * from 0 to 127 can stand as one byte of its own; otherwise a lead byte of 0x81 to 0x84 gives the
 * number of value bytes that follow. Tables of literal bytes check reading and writing separately,
 * then written values are read back, which shows the width they ended up in. A sweep over the
 * limits of the widths closes the gaps between the table rows.
 */
#include "preset/Param.h"
#include "support/MessageFile.h"
#include "support/PresetBuilder.h"
#include "support/RaisedFailure.h"
#include "support/ValueLimits.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {
const tagRAISED kBadFormat{"CSysExException", CSysExException::badFormat};
const tagRAISED kCorrupt{"CSysExException", CSysExException::corruptData};

struct tagREAD_CASE {
    Bytes payload;
    tagPARAM expected; // when nothing is raised
    tagRAISED raised;
    int nPositionAfter;
};

// Width 2 is high byte first, while width 4 sends the low 16 bits first, each half high byte
// first: 84 12 34 56 78 gives 0x1234 as the low half and 0x5678 as the high half, so 0x56781234. A
// refused lead byte has still been consumed, hence position 1; a value cut short leaves the
// position at the payload's end.
const tagREAD_CASE kReadCases[] = {
    {{0x7F}, {127, 0}, kRaisedNothing, 1},
    {{0x00}, {0, 0}, kRaisedNothing, 1},
    {{0x81, 0xC8}, {200, 1}, kRaisedNothing, 2},
    {{0x81, 0xFF}, {255, 1}, kRaisedNothing, 2},
    {{0x82, 0x01, 0x2C}, {300, 2}, kRaisedNothing, 3},
    {{0x82, 0xFF, 0xFF}, {0xFFFF, 2}, kRaisedNothing, 3},
    // b0 -> bits 8 to 15, b1 -> bits 0 to 7, b2 -> bits 16 to 23.
    {{0x83, 0x12, 0x34, 0x56}, {0x561234, 3}, kRaisedNothing, 4},
    {{0x84, 0x12, 0x34, 0x56, 0x78}, {0x56781234, 4}, kRaisedNothing, 5},
    {{0x84, 0x00, 0x01, 0x80, 0x00}, {static_cast<int>(0x80000001u), 4}, kRaisedNothing, 5},
    {{0x84, 0xFF, 0xFF, 0x7F, 0xFF}, {INT_MAX, 4}, kRaisedNothing, 5},
    {{0x84, 0x00, 0x00, 0x80, 0x00}, {INT_MIN, 4}, kRaisedNothing, 5},
    // Only the value's bytes are taken.
    {{0x81, 0x05, 0x7F}, {5, 1}, kRaisedNothing, 2},
    {{0x80, 0x01}, {}, kBadFormat, 1},
    {{0x85, 0x01, 0x02, 0x03, 0x04, 0x05}, {}, kBadFormat, 1},
    {{0xFF, 0x01}, {}, kBadFormat, 1},
    {{}, {}, kCorrupt, 0},
    {{0x81}, {}, kCorrupt, 1},
    {{0x82, 0x01}, {}, kCorrupt, 2},
    {{0x83, 0x12, 0x34}, {}, kCorrupt, 3},
    {{0x84, 0x12, 0x34, 0x56}, {}, kCorrupt, 4},
};

TEST(ParamTest, ReadsEveryWidthAndRefusesMalformedValues) {
    for (const tagREAD_CASE& c : kReadCases) {
        SCOPED_TRACE(::testing::Message() << "payload\n" << HexDump(c.payload));
        CMessageFileReader reader({Message(kSpecBlockProcedure, c.payload)});
        tagPARAM param{-7, -7};
        EXPECT_EQ(Raised([&] { param = ReadParam(reader.File()); }), c.raised);
        if (c.raised == kRaisedNothing) {
            EXPECT_EQ(param, c.expected);
        }
        // Checked after failures too: where a failed read stops is part of what the table fixes.
        EXPECT_EQ(reader.File().m_nPosition, c.nPositionAfter);
    }
}

struct tagWRITE_CASE {
    tagPARAM param;
    Bytes expected;
    int nReadBackSize; // the width the value reads back in
};

// A value that fits keeps its width even if a smaller one would do, so 5 in width 3 becomes 83 00
// 05 00. A value that does not fit is widened: 70000 is 0x11170, too large for width 2, and goes
// out in width 4 as low half 11 70, then high half 00 01. Negative values fit width 4 alone, so -3
// is written as FF FD FF FF.
const tagWRITE_CASE kWriteCases[] = {
    {{127, 0}, {0x7F}, 0},
    {{0, 0}, {0x00}, 0},
    {{200, 1}, {0x81, 0xC8}, 1},
    {{5, 1}, {0x81, 0x05}, 1},
    {{5, 2}, {0x82, 0x00, 0x05}, 2},
    {{300, 2}, {0x82, 0x01, 0x2C}, 2},
    {{5, 3}, {0x83, 0x00, 0x05, 0x00}, 3},
    {{0x561234, 3}, {0x83, 0x12, 0x34, 0x56}, 3},
    {{5, 4}, {0x84, 0x00, 0x05, 0x00, 0x00}, 4},
    {{0x56781234, 4}, {0x84, 0x12, 0x34, 0x56, 0x78}, 4},
    {{-1, 4}, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}, 4},
    {{255, 1}, {0x81, 0xFF}, 1},
    {{65535, 2}, {0x82, 0xFF, 0xFF}, 2},
    {{0xFFFFFF, 3}, {0x83, 0xFF, 0xFF, 0xFF}, 3},
    {{INT_MAX, 4}, {0x84, 0xFF, 0xFF, 0x7F, 0xFF}, 4},
    {{INT_MIN, 4}, {0x84, 0x00, 0x00, 0x80, 0x00}, 4},
    // A value its width cannot hold goes in the narrowest of widths 1, 2 and 4 that holds it.
    {{128, 0}, {0x81, 0x80}, 1},
    {{130, 0}, {0x81, 0x82}, 1},
    {{300, 0}, {0x82, 0x01, 0x2C}, 2},
    {{256, 1}, {0x82, 0x01, 0x00}, 2},
    {{70000, 2}, {0x84, 0x11, 0x70, 0x00, 0x01}, 4},
    {{0x1000000, 3}, {0x84, 0x00, 0x00, 0x01, 0x00}, 4},
    {{-1, 1}, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}, 4},
    {{-3, 0}, {0x84, 0xFF, 0xFD, 0xFF, 0xFF}, 4},
    {{-1, 3}, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}, 4},
    {{255, 0}, {0x81, 0xFF}, 1},
    {{65536, 2}, {0x84, 0x00, 0x00, 0x00, 0x01}, 4},
    {{0xFFFFFF, 0}, {0x84, 0xFF, 0xFF, 0x00, 0xFF}, 4},
    {{INT_MAX, 1}, {0x84, 0xFF, 0xFF, 0x7F, 0xFF}, 4},
    {{INT_MIN, 0}, {0x84, 0x00, 0x00, 0x80, 0x00}, 4},
};

TEST(ParamTest, WritesInItsWidthOrWidensAndReadsBackExactly) {
    for (const tagWRITE_CASE& c : kWriteCases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.param);
        const Bytes written =
            WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) { WriteParam(file, c.param); });
        EXPECT_TRUE(SameBytes(c.expected, written));
        // The fixture encoder is held to the same literal bytes, because other tests use its
        // output as their expected result.
        EXPECT_TRUE(SameBytes(c.expected, EncodeParam(c.param))) << "fixture encoder";

        CMessageFileReader reader({Message(kSpecBlockProcedure, written)});
        tagPARAM readBack{};
        ASSERT_EQ(Raised([&] { readBack = ReadParam(reader.File()); }), kRaisedNothing);
        // The value has to survive in all rows, but the width is compared with the one it was
        // written in, not with the one asked for: {300, 0} comes back as {300, 2}.
        EXPECT_EQ(readBack, (tagPARAM{c.param.nValue, c.nReadBackSize}));
    }
}

TEST(ParamTest, EveryWidthAtItsLimitsReadsBackTheValueInTheWidthThatHoldsIt) {
    for (int nValue : ValuesAroundTheLimits()) {
        for (int nSize = 0; nSize <= kParamMaxWidth; ++nSize) {
            SCOPED_TRACE(::testing::Message() << "value " << nValue << " width " << nSize);
            // AsWritten predicts the width after any widening; both the length and the value read
            // back are checked against it.
            const int nExpectedSize = AsWritten(tagPARAM{nValue, nSize}).nSize;
            const Bytes written = WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) {
                WriteParam(file, tagPARAM{nValue, nSize});
            });
            // Width 0 has no lead byte, so the value is the whole payload; the other widths add
            // one lead byte to their value bytes.
            ASSERT_EQ(written.size(), nExpectedSize == 0 ? 1u : 1u + nExpectedSize);
            CMessageFileReader reader({Message(kSpecBlockProcedure, written)});
            tagPARAM readBack{};
            ASSERT_EQ(Raised([&] { readBack = ReadParam(reader.File()); }), kRaisedNothing);
            EXPECT_EQ(readBack, (tagPARAM{nValue, nExpectedSize}));
        }
    }
}

struct tagSWAP_CASE {
    UINT nCount;
    UINT nResult;
    Bytes expected; // the destination's first nResult bytes
};

TEST(ParamTest, ReadSwappedExchangesPairsAndKeepsAnOddLastByte) {
    // Swapping goes by pairs from the start, so with an odd number of bytes the last has no
    // partner and keeps its place: 01 02 03 becomes 02 01 03. Asking for 8 of the 5 bytes present
    // gives the same result as asking for 5.
    const tagSWAP_CASE kCases[] = {
        {0, 0, {}},
        {1, 1, {0x01}},
        {2, 2, {0x02, 0x01}},
        {3, 3, {0x02, 0x01, 0x03}},
        {4, 4, {0x02, 0x01, 0x04, 0x03}},
        {5, 5, {0x02, 0x01, 0x04, 0x03, 0x05}},
        // The payload ends first: the bytes read are swapped as far as they go.
        {8, 5, {0x02, 0x01, 0x04, 0x03, 0x05}},
        {12, 5, {0x02, 0x01, 0x04, 0x03, 0x05}},
    };
    for (const tagSWAP_CASE& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.nCount);
        CMessageFileReader reader({Message(kSpecBlockProcedure, {0x01, 0x02, 0x03, 0x04, 0x05})});
        // Sixteen bytes hold even the request for 12, and the 0xEE filling, which does not occur
        // in the payload, marks what was left untouched.
        Bytes target(16, 0xEE);
        EXPECT_EQ(reader.File().ReadSwapped(target.data(), c.nCount), c.nResult);
        EXPECT_TRUE(SameBytes(c.expected, Bytes(target.begin(), target.begin() + c.nResult)));
        EXPECT_EQ(target[c.nResult], 0xEE) << "wrote past the bytes read";
        EXPECT_EQ(reader.File().m_nPosition, static_cast<int>(c.nResult));
    }
}

TEST(ParamTest, WriteSwappedExchangesPairsAndKeepsAnOddLastByte) {
    const Bytes source = {0x01, 0x02, 0x03, 0x04, 0x05};
    const tagSWAP_CASE kCases[] = {
        {0, 0, {}},
        {1, 1, {0x01}},
        {2, 2, {0x02, 0x01}},
        {3, 3, {0x02, 0x01, 0x03}},
        {4, 4, {0x02, 0x01, 0x04, 0x03}},
        {5, 5, {0x02, 0x01, 0x04, 0x03, 0x05}},
    };
    for (const tagSWAP_CASE& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.nCount);
        // The source is const and shared by all cases, so the swapping has to happen on the way
        // out and not in the caller's buffer.
        EXPECT_TRUE(SameBytes(c.expected, WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) {
                                  file.WriteSwapped(source.data(), c.nCount);
                              })));
    }
}
} // namespace
