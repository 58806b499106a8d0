/*
 * Checks how a whole preset is written and copied. A description is built into a preset, the
 * preset is written by the system, and the file is compared with the bytes of an independent
 * encoder. Presets that cannot be written must be refused before the first message is added, so
 * those tests look at the open file and at what reached the disk. The copy tests change the copy
 * in several places and then compare the source with its earlier description. The last test lets
 * each allocation of a write fail in turn.
 */
#include "preset/Preset.h"
#include "support/AllocationHook.h"
#include "support/PresetBuilder.h"
#include "support/RaisedFailure.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
const tagRAISED kBadCount{"CPresetException", CPresetException::badCount};
const tagRAISED kInvalidArg{"CInvalidArgException", -1};

std::vector<tagPARAM> ManyParams(int nCount) {
    return std::vector<tagPARAM>(static_cast<std::size_t>(nCount), tagPARAM{1, 0});
}

struct tagREFUSAL_CASE {
    const char* lpszName;
    std::function<void(CPresetSpec&)> grow;
    tagRAISED raised;
};

// A list the reader would refuse, or whose one-byte count would wrap, is not written at all.
TEST(PresetWriteTest, OverlongListsAreRefusedBeforeAnythingIsWritten) {
    // The limits differ: a preset takes up to 100 modules and 100 modifiers, while the lists
    // inside a record go up to 255, the most a one-byte count can express. A count of 256 would be
    // stored as 0.
    const tagREFUSAL_CASE kCases[] = {
        {"100 modules and 100 modifiers",
         [](CPresetSpec& s) {
             s.m_modules.resize(100);
             s.m_modifiers.resize(100);
         },
         kRaisedNothing},
        {"255 parameters and links",
         [](CPresetSpec& s) {
             s.AddModule({0x01, 0, 0, ManyParams(255)});
             s.AddModifier({0x01, ManyParams(255), {}});
             s.m_modifiers[0].m_links.resize(255);
         },
         kRaisedNothing},
        {"101 modules", [](CPresetSpec& s) { s.m_modules.resize(101); }, kBadCount},
        {"101 modifiers", [](CPresetSpec& s) { s.m_modifiers.resize(101); }, kBadCount},
        {"256 module parameters",
         [](CPresetSpec& s) {
             s.m_modules.resize(3);
             // The overlong list sits in the last of three modules, so a check that stopped at the
             // first entry, or ran only when that record's turn came, would not pass.
             s.m_modules[2].m_params = ManyParams(256);
         },
         kBadCount},
        {"256 modifier parameters",
         [](CPresetSpec& s) {
             s.m_modifiers.resize(3);
             s.m_modifiers[2].m_params = ManyParams(256);
         },
         kBadCount},
        {"256 links",
         [](CPresetSpec& s) {
             s.m_modifiers.resize(1);
             s.m_modifiers[0].m_links.resize(256);
         },
         kBadCount},
    };
    for (const tagREFUSAL_CASE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        CPresetSpec spec;
        c.grow(spec);
        CPreset preset;
        BuildPreset(spec, preset);
        CTempDir dir;
        CSysExFile<CQuarnSysExMsg> file;
        ASSERT_TRUE(file.Open(dir.Path("out.syx").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(Raised([&] { preset.WriteSysEx(file); }), c.raised);
        if (c.raised == kRaisedNothing) {
            EXPECT_EQ(file.m_messages.GetSize(), kPresetMsgCount);
            // Closed before the file is read back by its path, so that the comparison sees the
            // finished file.
            file.Close();
            EXPECT_TRUE(SameMessages(EncodePreset(spec), ReadFileBytes(dir.Path("out.syx"))));
        } else {
            EXPECT_EQ(file.m_messages.GetSize(), 0);
            EXPECT_FALSE(file.m_bDirty);
            file.Close();
            // Opening with modeCreate has already made the file, so a refusal leaves an empty one,
            // not a missing one.
            EXPECT_TRUE(ReadFileBytes(dir.Path("out.syx")).empty());
        }
    }
}

TEST(PresetWriteTest, EmptyListEntryIsRefusedBeforeAnythingIsWritten) {
    CPreset preset;
    BuildPreset(CPresetSpec(), preset);
    // A null entry cannot come from a description, so it is added to the built preset directly.
    preset.m_modifiers.Add(nullptr);
    CTempDir dir;
    CSysExFile<CQuarnSysExMsg> file;
    ASSERT_TRUE(file.Open(dir.Path("out.syx").c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(Raised([&] { preset.WriteSysEx(file); }), kInvalidArg);
    EXPECT_EQ(file.m_messages.GetSize(), 0);
}

// Nine messages with the preset's IDs, list payloads of the four fixed bytes alone, and every
// empty payload completed with its checksum.
TEST(PresetWriteTest, EmptyPresetHasFixedSizedPayloads) {
    CPresetSpec spec;
    spec.m_strName.clear();
    spec.m_nDeviceId = 0x12;
    spec.m_nProductId = 0x57;
    const Bytes written = WriteWithSystem(spec);
    const std::vector<CMessageSpec> messages = DecodeFile(written);
    ASSERT_EQ(messages.size(), std::size_t{kPresetMsgCount});
    // The header's 8 bytes are its lead, two shared bytes, the zero of the empty name and four
    // tail bytes. Each list has a lead, two shared bytes and a count of 0; the trailer is a single
    // byte.
    const std::size_t kSizes[] = {8, 4, 0, 0, 0, 0, 4, 0, 1};
    for (int i = 0; i < kPresetMsgCount; ++i) {
        EXPECT_EQ(messages[i].m_payload.size(), kSizes[i]) << "message " << i + 1;
        EXPECT_EQ(messages[i].m_nDeviceId, 0x12);
        EXPECT_EQ(messages[i].m_nProductId, 0x57);
        EXPECT_FALSE(messages[i].m_bBadChecksum);
    }
    EXPECT_TRUE(SameBytes(EncodePreset(spec), written));
}

// Every single byte of the preset non-zero and different from the others, so that a copy that
// misses or mixes up one shows.
CPresetSpec WithDistinctBytes(CPresetSpec spec) {
    spec.m_nDeviceId = 0x15;
    spec.m_nHeaderLead = 0x21;
    spec.m_nSharedByte1 = 0x32;
    spec.m_nSharedByte2 = 0x43;
    // The second tail byte stays 0x08, the value the reader accepts there.
    spec.m_tail = {0x54, 0x08, 0x65, 0x76};
    spec.m_nModuleListLead = 0x87;
    spec.m_nModifierListLead = 0x98;
    spec.m_nTrailerByte = 0xA9;
    return spec;
}

// A preset whose conversion changes positions and block bytes, so that a shared part shows.
CPresetSpec ConvertiblePreset() {
    CPresetSpec spec = WithDistinctBytes(CPresetSpec());
    spec.m_nProductId = 0x5A;
    spec.m_strName = "Copy";
    spec.AddModule({0x64, 9, 2000, {{1, 0}, {2, 1}}});
    spec.AddModule({0x14, 8, 2101, {{3, 2}}});
    spec.AddModifier({0x05, {{4, 0}}, {{1, 0, {5, 0}, {6, 0}}}});
    spec.AddModifier({0x06, {}, {{0, 1, {7, 0}, {8, 0}}}});
    for (Bytes& block : spec.m_blocks) {
        block = {0x00, 0x01, 0x02, 0x03, 0x44, 0x05};
    }
    spec.m_stored = {0xAB, 0xCD};
    return spec;
}

TEST(PresetWriteTest, CopyIsDeepAndItsModifiersBelongToIt) {
    CPreset source;
    BuildPreset(ConvertiblePreset(), source);
    const CPresetSpec before = DescribePreset(source);

    CPreset copy(source);
    EXPECT_EQ(DescribePreset(copy), before);
    // Compared separately from the description, as are the owner pointers and buffer addresses
    // below.
    EXPECT_EQ(copy.m_storedMsg.m_nProcedureId, source.m_storedMsg.m_nProcedureId);
    ASSERT_EQ(copy.m_modifiers.GetSize(), 2);
    for (int i = 0; i < copy.m_modifiers.GetSize(); ++i) {
        // The modifiers point back to their preset; a pointer copied as it stands would still name
        // the source, and would dangle once the source is gone.
        EXPECT_EQ(copy.m_modifiers[i]->m_pPreset, &copy);
        EXPECT_NE(copy.m_modifiers[i], source.m_modifiers[i]);
    }
    for (int i = 0; i < copy.m_modules.GetSize(); ++i) {
        EXPECT_NE(copy.m_modules[i], source.m_modules[i]);
    }
    EXPECT_NE(copy.m_storedMsg.m_pBytes, source.m_storedMsg.m_pBytes);

    // Converted to its own product, the copy gets its positions and block bytes rewritten.
    ASSERT_TRUE(copy.CanConvert(copy.m_nProductId));
    copy.Convert(copy.m_nProductId);
    EXPECT_EQ(copy.m_modules[0]->m_nPosition, 0);
    EXPECT_EQ(copy.m_blocks[3].m_bytes[4], 10);
    // These edits reach data at different depths: a module's parameter list, a modifier's link
    // list, the stored message's byte buffer and the preset's own name. If any of them were
    // shared, the source's description would no longer match the earlier one.
    copy.m_modules[0]->m_params[0].nValue = 99;
    copy.m_modifiers[0]->m_links[0].nParam = 42;
    copy.m_storedMsg.m_pBytes->SetAt(0, 0x11);
    copy.m_strName = "Changed";
    EXPECT_EQ(DescribePreset(source), before);
    for (int i = 0; i < source.m_modifiers.GetSize(); ++i) {
        EXPECT_EQ(source.m_modifiers[i]->m_pPreset, &source);
    }
}

// A preset without any modules or modifiers copies just as well.
TEST(PresetWriteTest, CopyOfAnEmptyPresetWritesTheSameFile) {
    const CPresetSpec spec = WithDistinctBytes(CPresetSpec());
    CPreset source;
    BuildPreset(spec, source);
    const CPreset copy(source);
    EXPECT_TRUE(SameBytes(EncodePreset(spec), WriteWithSystem(copy)));
}
} // namespace

// Memory running out at any allocation while writing raises the memory error and leaks nothing.
TEST(PresetWriteTest, MemoryExhaustionAnywhereIsRaisedCleanly) {
    CPreset preset;
    BuildPreset(ConvertiblePreset(), preset);
    CTempDir dir;
    const std::string strPath = dir.Path("out.syx");
    // The file object lives entirely inside the lambda, so its opening, writing and closing fall
    // under the hook, and unwinding destroys it after a failure. The path and the preset are made
    // outside and do not count. Since modeCreate empties an existing file, no pass sees what an
    // earlier, interrupted one left behind.
    auto write = [&] {
        CSysExFile<CQuarnSysExMsg> file;
        file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        preset.WriteSysEx(file);
        file.Close();
    };
    ULONGLONG nAllocations = 0;
    {
        CAllocationHookScope counting;
        write();
        nAllocations = counting.GetCount();
    }
    ASSERT_GT(nAllocations, 10u);
    // Each pass fails one allocation later than the one before, up to the last one counted in the
    // clean run.
    for (ULONGLONG n = 1; n <= nAllocations; ++n) {
        CAllocationHookScope failing(n);
        EXPECT_EQ(Raised(write), (tagRAISED{"CMemoryException", -1}))
            << "allocation " << n << " of " << nAllocations;
    }
}
