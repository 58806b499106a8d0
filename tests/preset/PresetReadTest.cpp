/*
 * Reads whole presets from encoded files and checks both the result and the failures. The tests
 * start from a preset description, turn it into its nine messages, alter some of them, and encode
 * the file for the system's reader. Successful reads are compared by describing the preset again,
 * and in some tests by writing it back. For damaged files the kind of failure counts and also
 * which of two failures comes first, since the reader works through the messages in order. A last
 * test makes each allocation of a read fail in turn.
 */
#include "preset/Preset.h"
#include "support/AllocationHook.h"
#include "support/PresetBuilder.h"
#include "support/RaisedFailure.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using Messages = std::vector<CMessageSpec>;
using Damage = std::function<void(Messages&)>;

const tagRAISED kWrongMessageCount{"CPresetException", CPresetException::wrongMessageCount};
const tagRAISED kBadCount{"CPresetException", CPresetException::badCount};
const tagRAISED kBadProcedure{"CSysExException", CSysExException::badProcedureId};
const tagRAISED kCorrupt{"CSysExException", CSysExException::corruptData};
const tagRAISED kBadFormat{"CSysExException", CSysExException::badFormat};
const tagRAISED kBadSeek{"CFileException", CFileException::badSeek};
// Refused at each message it is put into below, so it stands for a wrong ID in general; some cases
// use the ID of another preset message instead, to show that a known ID in the wrong place is
// refused as well.
constexpr BYTE kUnusedProcedure = 0x23;
// Both list payloads open with a lead byte and the two shared bytes, which puts the one-byte count
// at offset 3.
constexpr int kCountOffset = 3;

// The damage table depends on this exact layout, so a change here moves its offsets. The header
// payload is 11 22 33, the six letters of the name, a zero, then the tail 44 08 55 66 at offsets
// 10 to 13. The module list has 19 bytes, with the first module at offset 4 and its first value at
// 9. The modifier list has 13, with its only parameter value at offset 6.
CPresetSpec SamplePreset() {
    CPresetSpec spec;
    spec.m_strName = "Sample";
    spec.m_nHeaderLead = 0x11;
    spec.m_nSharedByte1 = 0x22;
    spec.m_nSharedByte2 = 0x33;
    spec.m_tail = {0x44, 0x08, 0x55, 0x66};
    spec.AddModule({0x64, 5, 2000, {{1, 0}, {300, 2}}});
    spec.AddModule({0x14, 0, 2101, {{127, 0}}});
    spec.AddModifier({130, {{0, 0}}, {{1, 0, {0, 0}, {255, 1}}}});
    spec.m_blocks = {Bytes{0x01}, Bytes{0x02, 0x82}, Bytes{}, Bytes{0xFF}};
    spec.m_stored = {0x10, 0x90};
    spec.m_nTrailerByte = 0x77;
    return spec;
}

tagRAISED ReadRaises(const Messages& messages) {
    CPreset preset;
    return Raised([&] { ReadWithSystem(EncodeFile(messages), preset); });
}

// The damage helpers capture by value because the functions they return sit in a table and run
// long after the helper's own arguments are gone.
Damage Payload(int nMessage, Bytes payload) {
    return [=](Messages& m) { m[nMessage].m_payload = payload; };
}
Damage Count(int nMessage, BYTE nCount) {
    return [=](Messages& m) { m[nMessage].m_payload[kCountOffset] = nCount; };
}
Damage Procedure(int nMessage, BYTE nProcedure = kUnusedProcedure) {
    return [=](Messages& m) { m[nMessage].m_nProcedureId = nProcedure; };
}
// The cut must not exceed the payload's size: the subtraction is unsigned and would wrap to a huge
// length.
Damage Truncate(int nMessage, std::size_t nLess) {
    return [=](Messages& m) { m[nMessage].m_payload.resize(m[nMessage].m_payload.size() - nLess); };
}
// The damages are applied in argument order. That matters where both touch one message: an offset
// such as 11 has to be written while the payload still reaches that far.
Damage Both(Damage first, Damage second) {
    return [=](Messages& m) {
        first(m);
        second(m);
    };
}

struct tagDAMAGE_CASE {
    const char* lpszName;
    Damage damage;
    tagRAISED raised;
};

// The first part breaks one thing at a time, the last part two at once. A list payload of one to
// three bytes fails in the seek over the two repeated bytes, whereas an empty one already fails at
// its lead byte, hence the different errors. Cutting 7 bytes off the module list leaves 12 and
// ends it inside the value 82 01 2C; cutting 3 ends it inside the second module's fixed fields.
// Cutting 5 off the modifier list ends it right after a link count of 1.
const tagDAMAGE_CASE kDamageCases[] = {
    {"8 messages", [](Messages& m) { m.pop_back(); }, kWrongMessageCount},
    {"10 messages", [](Messages& m) { m.push_back(m[kFirstBlockMsg]); }, kWrongMessageCount},
    {"header procedure", Procedure(kHeaderMsg), kBadProcedure},
    {"module-list procedure", Procedure(kModuleListMsg), kBadProcedure},
    {"block 1 procedure", Procedure(kFirstBlockMsg), kBadProcedure},
    {"block 2 procedure", Procedure(kFirstBlockMsg + 1), kBadProcedure},
    {"block 3 procedure", Procedure(kFirstBlockMsg + 2), kBadProcedure},
    {"block 4 procedure", Procedure(kFirstBlockMsg + 3, kSpecModifierListProcedure), kBadProcedure},
    {"modifier-list procedure", Procedure(kModifierListMsg, kSpecBlockProcedure), kBadProcedure},
    {"stored procedure", Procedure(kStoredMsg), kBadProcedure},
    {"trailer procedure", Procedure(kTrailerMsg, kSpecHeaderProcedure), kBadProcedure},
    {"second tail byte 7", [](Messages& m) { m[kHeaderMsg].m_payload[3 + 6 + 1 + 1] = 7; },
     kWrongMessageCount},
    {"second tail byte 0", [](Messages& m) { m[kHeaderMsg].m_payload[3 + 6 + 1 + 1] = 0; },
     kWrongMessageCount},
    {"module count 101", Count(kModuleListMsg, 101), kBadCount},
    {"module count 255", Count(kModuleListMsg, 255), kBadCount},
    {"modifier count 101", Count(kModifierListMsg, 101), kBadCount},
    {"modifier count 255", Count(kModifierListMsg, 255), kBadCount},
    {"name without its zero", Payload(kHeaderMsg, {0x11, 0x22, 0x33, 'A', 'B'}), kCorrupt},
    {"name's zero as last byte", Payload(kHeaderMsg, {0x11, 0x22, 0x33, 'A', 0x00}), kCorrupt},
    {"malformed module value", [](Messages& m) { m[kModuleListMsg].m_payload[9] = 0x80; },
     kBadFormat},
    {"module value cut short", Truncate(kModuleListMsg, 7), kCorrupt},
    {"module record cut short", Truncate(kModuleListMsg, 3), kCorrupt},
    {"modifier value cut short", Truncate(kModifierListMsg, 1), kCorrupt},
    {"modifier record cut short", Truncate(kModifierListMsg, 5), kCorrupt},
    {"modifier value lead 85", [](Messages& m) { m[kModifierListMsg].m_payload[6] = 0x85; },
     kBadFormat},
    {"empty module list", Payload(kModuleListMsg, {}), kCorrupt},
    {"module list of 1 byte", Payload(kModuleListMsg, {0x00}), kBadSeek},
    {"module list of 2 bytes", Payload(kModuleListMsg, {0x00, 0x22}), kBadSeek},
    {"module list of 3 bytes", Payload(kModuleListMsg, {0x00, 0x22, 0x33}), kBadSeek},
    {"empty modifier list", Payload(kModifierListMsg, {}), kCorrupt},
    {"modifier list of 1 byte", Payload(kModifierListMsg, {0x00}), kBadSeek},
    {"modifier list of 2 bytes", Payload(kModifierListMsg, {0x00, 0x22}), kBadSeek},
    {"modifier list of 3 bytes", Payload(kModifierListMsg, {0x00, 0x22, 0x33}), kBadSeek},
    // One-byte fields past the payload's end are corrupt data too.
    {"empty header", Payload(kHeaderMsg, {}), kCorrupt},
    {"header without its last tail byte", Truncate(kHeaderMsg, 1), kCorrupt},
    {"header ending after the first tail byte", Truncate(kHeaderMsg, 3), kCorrupt},
    {"more modules counted than held", Count(kModuleListMsg, 3), kCorrupt},
    {"more modifiers counted than held", Count(kModifierListMsg, 2), kCorrupt},
    {"empty trailer", Payload(kTrailerMsg, {}), kCorrupt},
    // The checks run in the order of the messages: the first failing one is raised.
    {"count before procedures", Both(Procedure(kHeaderMsg), [](Messages& m) { m.pop_back(); }),
     kWrongMessageCount},
    {"header procedure before its payload", Both(Procedure(kHeaderMsg), Payload(kHeaderMsg, {})),
     kBadProcedure},
    {"tail byte before the module list",
     Both([](Messages& m) { m[kHeaderMsg].m_payload[11] = 9; }, Procedure(kModuleListMsg)),
     kWrongMessageCount},
    {"tail byte before the module count",
     Both([](Messages& m) { m[kHeaderMsg].m_payload[11] = 9; }, Count(kModuleListMsg, 101)),
     kWrongMessageCount},
    {"all four tail bytes before the tail check",
     Both([](Messages& m) { m[kHeaderMsg].m_payload[11] = 7; }, Truncate(kHeaderMsg, 1)), kCorrupt},
    {"module count before the blocks",
     Both(Count(kModuleListMsg, 101), Procedure(kFirstBlockMsg + 2)), kBadCount},
    {"module records before the blocks",
     Both(Truncate(kModuleListMsg, 1), Procedure(kFirstBlockMsg)), kCorrupt},
    {"blocks before the modifier list",
     Both(Procedure(kFirstBlockMsg + 3), Payload(kModifierListMsg, {})), kBadProcedure},
    {"modifier list before the stored message",
     Both(Payload(kModifierListMsg, {0x00, 0x00}), Procedure(kStoredMsg)), kBadSeek},
    {"trailer procedure before its payload", Both(Procedure(kTrailerMsg), Payload(kTrailerMsg, {})),
     kBadProcedure},
};

TEST(PresetReadTest, DamagedPresetsRaiseTheirFailureInOrder) {
    // The undamaged sample has to read without failure, otherwise the cases below would prove
    // nothing about their damage.
    ASSERT_EQ(ReadRaises(PresetMessages(SamplePreset())), kRaisedNothing);
    for (const tagDAMAGE_CASE& c : kDamageCases) {
        // Built anew for each case, since the damage alters the messages in place.
        Messages messages = PresetMessages(SamplePreset());
        c.damage(messages);
        EXPECT_EQ(ReadRaises(messages), c.raised) << c.lpszName;
    }
}

// What was read before a failure stays read: a failure at the last message leaves everything else.
TEST(PresetReadTest, FailureLeavesWhatWasReadBeforeIt) {
    Messages messages = PresetMessages(SamplePreset());
    messages[kTrailerMsg].m_nProcedureId = kUnusedProcedure;
    CPreset preset;
    ASSERT_EQ(Raised([&] { ReadWithSystem(EncodeFile(messages), preset); }), kBadProcedure);
    CPresetSpec expected = SamplePreset();
    // The trailer's procedure ID is refused before its payload is read, so the byte keeps the
    // value a new preset has.
    expected.m_nTrailerByte = 0;
    EXPECT_EQ(DescribePreset(preset), expected);
}

// The largest count accepted; the damage table shows that 101 is refused.
TEST(PresetReadTest, HundredModulesAndModifiersAreAccepted) {
    CPresetSpec spec;
    spec.m_modules.assign(100, CModuleSpec{0x01, 0, 600, {{3, 0}}});
    spec.m_modifiers.assign(100, CModifierSpec{0x02, {}, {{0, 0, {1, 0}, {2, 0}}}});
    CPreset preset;
    ReadWithSystem(EncodePreset(spec), preset);
    EXPECT_EQ(DescribePreset(preset), spec);
}

// The fields of the header message in their places: an empty name is its zero byte at offset 3.
TEST(PresetReadTest, EmptyNamePutsTheTailRightAfterItsZero) {
    Messages messages = PresetMessages(SamplePreset());
    // With no letters the zero stands at offset 3 and the tail at 4 to 7. Its second byte has to
    // stay 0x08, as other values tried in the damage table are refused.
    messages[kHeaderMsg].m_payload = {0x11, 0x22, 0x33, 0x00, 0xA0, 0x08, 0xA2, 0xA3};
    CPreset preset;
    ReadWithSystem(EncodeFile(messages), preset);
    CPresetSpec expected = SamplePreset();
    expected.m_strName.clear();
    expected.m_tail = {0xA0, 0x08, 0xA2, 0xA3};
    EXPECT_EQ(DescribePreset(preset), expected);
}

// Messages 2 to 9 are told apart by their procedure IDs alone; their records take their own
// message's product, and the preset is written back with the header message's IDs throughout.
TEST(PresetReadTest, LaterMessagesMayCarryAnyDeviceAndProduct) {
    Messages messages = PresetMessages(SamplePreset());
    for (int i = kModuleListMsg; i < kPresetMsgCount; ++i) {
        messages[i].m_nDeviceId = static_cast<BYTE>(0x40 + i);
        // The two lists get different products: the module list is message index 1 and gets 0x57,
        // the modifier list is index 6 and gets 0x58. A record that took the header's product, or
        // the other list's, would show below.
        messages[i].m_nProductId = i % 2 ? 0x57 : 0x58;
    }
    CPreset preset;
    ReadWithSystem(EncodeFile(messages), preset);
    EXPECT_EQ(DescribePreset(preset), SamplePreset());
    EXPECT_EQ(preset.m_modules[0]->m_nProductId, 0x57);
    EXPECT_EQ(preset.m_modifiers[0]->m_nProductId, 0x58);
    EXPECT_TRUE(SameMessages(EncodePreset(SamplePreset()), WriteWithSystem(preset)));
}

// The list messages' repeated bytes are passed over, and bytes after a payload's last field are
// not kept: the preset writes back the header's shared bytes and nothing more.
TEST(PresetReadTest, RepeatedAndLeftOverBytesAreNotKept) {
    Messages messages = PresetMessages(SamplePreset());
    for (int i : {int(kModuleListMsg), int(kModifierListMsg)}) {
        // These differ from the header's 0x22 and 0x33, so the comparison would reveal a reader
        // that took the shared bytes from a list message.
        messages[i].m_payload[1] = 0xAA;
        messages[i].m_payload[2] = 0xBB;
    }
    // The block messages are left out because a block keeps its whole payload: an extra byte there
    // would be content, not a leftover.
    for (int i : {int(kHeaderMsg), int(kModuleListMsg), int(kModifierListMsg), int(kTrailerMsg)}) {
        messages[i].m_payload.push_back(0x5E);
    }
    CPreset preset;
    ReadWithSystem(EncodeFile(messages), preset);
    EXPECT_EQ(DescribePreset(preset), SamplePreset());
    EXPECT_TRUE(SameMessages(EncodePreset(SamplePreset()), WriteWithSystem(preset)));
}

TEST(PresetReadTest, ReadsMessagesWithTheOneByteManufacturerId) {
    Messages messages = PresetMessages(SamplePreset());
    for (CMessageSpec& m : messages) {
        m.m_bOneByteId = true;
    }
    CPreset preset;
    ReadWithSystem(EncodeFile(messages), preset);
    EXPECT_EQ(DescribePreset(preset), SamplePreset());
}
} // namespace

// Memory running out at any allocation of a load and read raises the memory error and leaks
// nothing, whatever was read by then.
TEST(PresetReadTest, MemoryExhaustionAnywhereIsRaisedCleanly) {
    // Encoded before any hook is in place, so the fixture's own allocations are neither counted
    // nor made to fail.
    const Bytes file = EncodePreset(SamplePreset());
    ULONGLONG nAllocations = 0;
    {
        // A first run without failures counts the allocations; the loop then repeats the same work
        // and lets the first, second, third and so on fail. This relies on both runs allocating in
        // the same sequence.
        CAllocationHookScope counting;
        CPreset preset;
        ReadWithSystem(file, preset);
        nAllocations = counting.GetCount();
    }
    // With a count of zero the loop would not run at all and the test would pass without having
    // checked anything.
    ASSERT_GT(nAllocations, 10u);
    for (ULONGLONG n = 1; n <= nAllocations; ++n) {
        CPreset preset;
        // Declared after the preset and so destroyed before it: the hook is already gone when the
        // preset frees what it holds.
        CAllocationHookScope failing(n);
        EXPECT_EQ(Raised([&] { ReadWithSystem(file, preset); }),
                  (tagRAISED{"CMemoryException", -1}))
            << "allocation " << n << " of " << nAllocations;
    }
}
