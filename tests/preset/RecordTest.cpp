/*
 * Tests module and modifier records on their own, outside a complete preset. A literal record is
 * read from a one-message file, compared with its description, and written back to the same bytes;
 * the fixture encoder has to agree with them too. Further tests cut records short at each length,
 * fill their lists to the limit and beyond, and check which product and which preset a record
 * belongs to. Modifiers are mostly built without an owning preset, which reading and writing a
 * record does not need.
 */
#include "preset/FxModule.h"
#include "preset/Modifier.h"
#include "preset/Preset.h"
#include "support/MessageFile.h"
#include "support/RaisedFailure.h"

#include <gtest/gtest.h>

namespace {
const tagRAISED kCorrupt{"CSysExException", CSysExException::corruptData};
const tagRAISED kBadCount{"CPresetException", CPresetException::badCount};

std::vector<tagPARAM> ManyParams(int nCount) {
    std::vector<tagPARAM> params;
    for (int i = 0; i < nCount; ++i) {
        // Values run from 0 to 127 and start over, so entry 130 holds 2. That keeps them within
        // what width 0 can hold, so they read back in the width they were given.
        params.push_back({i % 128, 0});
    }
    return params;
}

struct tagMODULE_CASE {
    const char* lpszName;
    Bytes record;
    CModuleSpec expected;
};

TEST(RecordTest, ModuleRecordsReadAndWriteBackTheSameBytes) {
    // A module record has two single bytes, a 16-bit number with the high byte first, a parameter
    // count and the values. In the first case 07 D0 gives 2000 and the closing 00 means that no
    // values follow.
    const tagMODULE_CASE kCases[] = {
        {"no parameters", {0x64, 0x05, 0x07, 0xD0, 0x00}, {0x64, 5, 2000, {}}},
        {"short and two-byte values",
         {0x14, 0x00, 0x08, 0x35, 0x02, 0x7F, 0x82, 0x01, 0x00},
         {0x14, 0, 2101, {{127, 0}, {256, 2}}}},
        {"every width",
         {0xFF, 0xFE, 0xFF, 0xFF, 0x05, 0x00, 0x81, 0xC8, 0x82, 0x01,
          0x2C, 0x83, 0x12, 0x34, 0x56, 0x84, 0x12, 0x34, 0x56, 0x78},
         {0xFF, 0xFE, 0xFFFF, {{0, 0}, {200, 1}, {300, 2}, {0x561234, 3}, {0x56781234, 4}}}},
    };
    for (const tagMODULE_CASE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        CMessageFileReader reader({Message(kSpecModuleListProcedure, c.record)});
        CFxModule module;
        module.ReadSysEx(reader.File());
        EXPECT_EQ(DescribeModule(module), c.expected);
        // The read must stop exactly at the record's end, because in a list the next record starts
        // there.
        EXPECT_EQ(reader.File().m_nPosition, static_cast<int>(c.record.size()));
        EXPECT_TRUE(SameBytes(c.record, WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) {
                                  module.WriteSysEx(file);
                              })));
        EXPECT_TRUE(SameBytes(c.record, EncodeModule(c.expected))) << "fixture encoder";
    }
}

struct tagMODIFIER_CASE {
    const char* lpszName;
    Bytes record;
    CModifierSpec expected;
};

TEST(RecordTest, ModifierRecordsReadAndWriteBackTheSameBytes) {
    // The first byte is a plain number even when it looks like the lead byte of a value: 0x82 is
    // read as 130. A parameter count and its values follow, then a link count; each link has two
    // single bytes and two values. In the last case 83 00 01 02 gives 0x020001 in width 3.
    const tagMODIFIER_CASE kCases[] = {
        {"nothing", {0x07, 0x00, 0x00}, {0x07, {}, {}}},
        {"one parameter", {0x82, 0x01, 0x00, 0x00}, {130, {{0, 0}}, {}}},
        {"one link",
         {0x82, 0x01, 0x00, 0x01, 0x05, 0x03, 0x00, 0x81, 0xFF},
         {130, {{0, 0}}, {{5, 3, {0, 0}, {255, 1}}}}},
        {"unassigned link and long values",
         {0x01, 0x00, 0x02, 0xFF, 0x00, 0x83, 0x00, 0x01, 0x02, 0x7F,
          0x00, 0x02, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x82, 0x12, 0x34},
         {0x01, {}, {{255, 0, {0x020001, 3}, {127, 0}}, {0, 2, {-1, 4}, {0x1234, 2}}}}},
    };
    for (const tagMODIFIER_CASE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        CMessageFileReader reader({Message(kSpecModifierListProcedure, c.record)});
        CModifier modifier(nullptr);
        modifier.ReadSysEx(reader.File());
        EXPECT_EQ(DescribeModifier(modifier), c.expected);
        EXPECT_EQ(reader.File().m_nPosition, static_cast<int>(c.record.size()));
        EXPECT_TRUE(SameBytes(c.record, WrittenPayload([&](CSysExFile<CQuarnSysExMsg>& file) {
                                  modifier.WriteSysEx(file);
                              })));
        EXPECT_TRUE(SameBytes(c.record, EncodeModifier(c.expected))) << "fixture encoder";
    }
}

// A record cut short anywhere, in a one-byte field or in a value, is corrupt data.
TEST(RecordTest, TruncatedRecordsAreCorrupt) {
    const Bytes kModule = {0x14, 0x00, 0x08, 0x35, 0x02, 0x7F, 0x82, 0x01, 0x00};
    const Bytes kModifier = {0x82, 0x01, 0x00, 0x01, 0x05, 0x03, 0x00, 0x81, 0xFF};
    // Runs over all the shorter lengths, from the empty record to one byte less than complete. At
    // length 7 the module ends on the lead byte 82, with none of its two value bytes present.
    for (std::size_t nLength = 0; nLength < kModule.size(); ++nLength) {
        SCOPED_TRACE(::testing::Message() << "module record of " << nLength << " bytes");
        CMessageFileReader reader(
            {Message(kSpecModuleListProcedure, Bytes(kModule.begin(), kModule.begin() + nLength))});
        CFxModule module;
        EXPECT_EQ(Raised([&] { module.ReadSysEx(reader.File()); }), kCorrupt);
    }
    for (std::size_t nLength = 0; nLength < kModifier.size(); ++nLength) {
        SCOPED_TRACE(::testing::Message() << "modifier record of " << nLength << " bytes");
        CMessageFileReader reader({Message(kSpecModifierListProcedure,
                                           Bytes(kModifier.begin(), kModifier.begin() + nLength))});
        CModifier modifier(nullptr);
        EXPECT_EQ(Raised([&] { modifier.ReadSysEx(reader.File()); }), kCorrupt);
    }
}

TEST(RecordTest, RecordsTakeTheProductOfTheirMessage) {
    CMessageSpec modules = Message(kSpecModuleListProcedure, {0x64, 0x05, 0x07, 0xD0, 0x00});
    modules.m_nProductId = 0x57;
    CMessageSpec modifiers = Message(kSpecModifierListProcedure, {0x00, 0x00, 0x00});
    modifiers.m_nProductId = 0x58;
    CMessageFileReader reader({modules, modifiers});
    CFxModule module;
    module.ReadSysEx(reader.File());
    // The second record is in a message of its own; without this step the modifier would read on
    // in the module list's message.
    reader.File().NextMessage();
    CModifier modifier(nullptr);
    modifier.ReadSysEx(reader.File());
    EXPECT_EQ(module.m_nProductId, 0x57);
    EXPECT_EQ(modifier.m_nProductId, 0x58);
}

// Counts are single bytes: 255 entries are the most a record holds.
TEST(RecordTest, FullRecordsRoundTripAndLongerOnesAreRefused) {
    CModifierSpec full{0x03, ManyParams(255), {}};
    // Links are filled to 255 as well, so both one-byte counts are at their maximum in the same
    // record.
    full.m_links.assign(255, tagPARAM_LINK{1, 2, {3, 0}, {4, 0}});
    CMessageFileReader reader({Message(kSpecModifierListProcedure, EncodeModifier(full))});
    CModifier modifier(nullptr);
    modifier.ReadSysEx(reader.File());
    EXPECT_EQ(DescribeModifier(modifier), full);

    CFxModule module;
    // At 256 entries the count no longer fits its byte and would wrap to 0, making the record look
    // empty to a reader. The writer has to raise instead.
    module.m_params.SetSize(256);
    EXPECT_EQ(Raised([&] {
                  WrittenPayload(
                      [&](CSysExFile<CQuarnSysExMsg>& file) { module.WriteSysEx(file); });
              }),
              kBadCount);
    modifier.m_params.SetSize(256);
    EXPECT_EQ(Raised([&] {
                  WrittenPayload(
                      [&](CSysExFile<CQuarnSysExMsg>& file) { modifier.WriteSysEx(file); });
              }),
              kBadCount);
    // Brought back to the permitted 255 first, so that only the link list can cause the next
    // failure.
    modifier.m_params.SetSize(255);
    modifier.m_links.SetSize(256);
    EXPECT_EQ(Raised([&] {
                  WrittenPayload(
                      [&](CSysExFile<CQuarnSysExMsg>& file) { modifier.WriteSysEx(file); });
              }),
              kBadCount);
}

TEST(RecordTest, CopiesAreEqualAndModifierCopiesBelongToTheirPreset) {
    CMessageFileReader reader(
        {Message(kSpecModuleListProcedure, {0x14, 0x00, 0x08, 0x35, 0x02, 0x7F, 0x82, 0x01, 0x00}),
         Message(kSpecModifierListProcedure,
                 {0x82, 0x01, 0x00, 0x01, 0x05, 0x03, 0x00, 0x81, 0xFF})});
    CPreset source;
    CPreset target;
    CFxModule module;
    module.ReadSysEx(reader.File());
    reader.File().NextMessage();
    CModifier modifier(&source);
    modifier.ReadSysEx(reader.File());

    const CFxModule moduleCopy(module);
    EXPECT_EQ(DescribeModule(moduleCopy), DescribeModule(module));
    EXPECT_EQ(moduleCopy.m_nProductId, module.m_nProductId);
    // The new owner is passed in and replaces the one of the modifier being copied, whose own
    // pointer must stay as it was.
    const CModifier modifierCopy(modifier, &target);
    EXPECT_EQ(DescribeModifier(modifierCopy), DescribeModifier(modifier));
    EXPECT_EQ(modifierCopy.m_pPreset, &target);
    EXPECT_EQ(modifier.m_pPreset, &source);

    // A copy that emptied its own list before reading from the other object would lose the values
    // here, as both are the same object. The earlier moduleCopy serves as the record of what they
    // were.
    module.CBaseModule::Copy(module); // from itself: nothing changes
    EXPECT_EQ(DescribeModule(module), DescribeModule(moduleCopy));
}
} // namespace
