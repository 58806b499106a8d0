// How much of a file reading a preset takes: up to the first byte no preset holds there, and no
// further than one byte past the largest preset; and the front end's reading stopping there, a
// file of gigabytes told as quickly and in the same words as the bytes before the stop.

#include "frontend/PresetExtent.h"
#include "frontend/Failure.h"
#include "frontend/PresetSource.h"

#include "platform/TestSeams.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
TEST(PresetExtentTest, TakesTheBytesUpToTheFirstThatNoPresetHolds) {
    constexpr std::uint64_t kLargest = 12; // a small largest size, for the cases past it
    struct tagCASE {
        const char* lpszName;
        Bytes bytes;
        std::size_t nTaken;
        bool bStopped;
        bool bTooLarge;
    };
    const tagCASE cases[] = {
        {"nothing", {}, 0, false, false},
        {"a first byte that begins no message", {0x00, 0xF0, 0xF7}, 1, true, false},
        {"two messages", {0xF0, 0x01, 0xF7, 0xF0, 0xF7}, 5, false, false},
        {"a message cut short", {0xF0, 0x01, 0x02}, 3, false, false},
        {"bytes inside a message, 0xF0 too", {0xF0, 0x00, 0xF0, 0x85, 0xF7}, 5, false, false},
        {"a byte after a message", {0xF0, 0x01, 0xF7, 0x41, 0xF0, 0xF7}, 4, true, false},
        {"the largest size", Bytes(12, 0xF0), 12, false, false},
        {"one past the largest size", Bytes(13, 0xF0), 13, true, true},
        {"far past it", Bytes(40, 0xF0), 13, true, true},
        {"a stop before the largest size",
         {0xF0, 0xF7, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         3,
         true,
         false},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.lpszName);
        CPresetExtent whole(kLargest);
        EXPECT_EQ(whole.Take(c.bytes.data(), c.bytes.size()), c.nTaken);
        EXPECT_EQ(whole.IsStopped(), c.bStopped);
        EXPECT_EQ(whole.IsTooLarge(), c.bTooLarge);
        if (c.bStopped) {
            EXPECT_EQ(whole.Take(c.bytes.data(), c.bytes.size()), 0u); // nothing after a stop
        }
        // Fed a byte at a time, it takes the same.
        CPresetExtent pieces(kLargest);
        std::size_t nTaken = 0;
        for (const std::uint8_t nByte : c.bytes) {
            nTaken += pieces.Take(&nByte, 1);
        }
        EXPECT_EQ(nTaken, c.nTaken);
        EXPECT_EQ(pieces.IsTooLarge(), c.bTooLarge);
    }
    // The largest size a preset has: nine messages, each as long as a byte array can hold.
    EXPECT_EQ(CPresetExtent::kLargestPreset, 9ull * 2147483647ull);
}

// What reading a file says, and how many reads of the disk it took.
struct tagREAD {
    std::string strTold;
    ULONGLONG nReads = 0;
};

tagREAD ReadFile(const std::string& strPath) {
    tagREAD read;
    const ULONGLONG nBefore = GetOsCallCount(kOsRead);
    CPresetSource source(strPath);
    try {
        source.Load();
        read.strTold = "read";
    } catch (const CFailure& error) {
        read.strTold = error.WhatIsWrong();
    }
    read.nReads = GetOsCallCount(kOsRead) - nBefore;
    return read;
}

TEST(PresetExtentTest, ReadsAFileOfGigabytesNoFurtherThanItsFirstByteNoPresetHolds) {
    constexpr std::uintmax_t kGigabytes = 3ull << 30; // sparse: the disk holds none of it
    const Bytes example = ReadFileBytes(ExamplePath("stage-lead.vxb"));
    struct tagCASE {
        const char* lpszName;
        Bytes head;   // the file's first bytes; zeros to 3 GB after them
        Bytes before; // the bytes up to the stop, which fail as the whole file does
    };
    Bytes exampleAndZero = example;
    exampleAndZero.push_back(0x00);
    const Bytes text = {'t', 'e', 'x', 't'};
    const tagCASE cases[] = {
        {"nothing but zeros", {}, {0x00}},
        {"a preset, then zeros", example, exampleAndZero},
        {"a text", text, {'t'}},
    };
    const CTempDir dir;
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.lpszName);
        const std::string strLarge = dir.Path("large.vxb");
        WriteFileBytes(strLarge, c.head);
        std::filesystem::resize_file(strLarge, kGigabytes);
        const tagREAD large = ReadFile(strLarge);
        const std::string strShort = dir.Path("short.vxb");
        WriteFileBytes(strShort, c.before);
        EXPECT_EQ(large.strTold, ReadFile(strShort).strTold);
        // A read or two for the bytes that begin it, none for the gigabytes after.
        EXPECT_LE(large.nReads, 3u);
    }
}
} // namespace
