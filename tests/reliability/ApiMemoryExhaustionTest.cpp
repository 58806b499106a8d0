// Exhausted memory under the C API: an example opened from its bytes, described, converted and
// explained, run again and again with allocation 1, 2, 3 and so on failing, until the calls no
// longer reach the failing allocation and answer as with memory to spare. Before that, every
// call answers as with memory to spare or fails with the code that ConvertPreset gives exhausted
// memory and the memory error's text, and hands out no error only when there was no room for
// one. That nothing leaks, the sanitizer and valgrind runs show.

#include "support/AllocationHook.h"
#include "support/DriverFixture.h"
#include "support/FailingCalls.h"

#include "presetconv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr int kCalls = 6; // open, describe, converts, convert, convert into a buffer, explain
constexpr std::size_t kBufferBytes = 4096;

// What one call handed out: its code, its error, and its text or bytes.
struct tagRAW {
    int nCode = PRESETCONV_OK;
    presetconv_error* pError = nullptr;
    char* pText = nullptr;
    std::uint8_t* pBytes = nullptr;
    std::size_t nSize = 0;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kBufferBytes); // the caller's
};

// The calls a program makes of one preset, which allocate nothing themselves; those after a
// failed open are not made.
int Calls(const Bytes& source, tagRAW (&raw)[kCalls]) {
    presetconv_preset* pPreset = nullptr;
    raw[0].nCode =
        presetconv_open(source.data(), source.size(), "preset", &pPreset, &raw[0].pError);
    if (raw[0].nCode != PRESETCONV_OK) {
        return 1;
    }
    raw[1].nCode = presetconv_describe(pPreset, PRESETCONV_JSON, &raw[1].pText, &raw[1].pError);
    raw[2].nCode = presetconv_converts(pPreset, 0x57, &raw[2].pError);
    raw[3].nCode = presetconv_convert(pPreset, 0x57, &raw[3].pBytes, &raw[3].nSize, &raw[3].pError);
    raw[4].nCode = presetconv_convert_into(pPreset, 0x57, raw[4].buffer.data(), kBufferBytes,
                                           &raw[4].nSize, &raw[4].pError);
    raw[4].buffer.resize(raw[4].nCode == PRESETCONV_OK ? raw[4].nSize : 0); // no larger
    raw[5].nCode = presetconv_explain(pPreset, 0x57, &raw[5].pText, &raw[5].pError);
    presetconv_free(pPreset);
    return kCalls;
}

// One call's answer: its code, and what it handed out or the failure's text; freed.
struct tagANSWER {
    int nCode;
    std::string strOut;
};

tagANSWER Take(tagRAW& raw) {
    std::string strOut = raw.pError != nullptr  ? raw.pError->text
                         : raw.pText != nullptr ? raw.pText
                         : raw.pBytes != nullptr
                             ? std::string(reinterpret_cast<const char*>(raw.pBytes), raw.nSize)
                             : std::string(raw.buffer.begin(), raw.buffer.end());
    presetconv_free(raw.pError);
    presetconv_free(raw.pText);
    presetconv_free(raw.pBytes);
    return {raw.nCode, strOut};
}

std::vector<tagANSWER> Answers(tagRAW (&raw)[kCalls], int nMade) {
    std::vector<tagANSWER> answers;
    for (int i = 0; i < nMade; ++i) {
        answers.push_back(Take(raw[i]));
    }
    return answers;
}

TEST(ApiMemoryExhaustionTest, EveryFailingAllocationGivesTheMemoryErrorAndLosesNothing) {
    const Bytes source = ReadFileBytes(ExamplePath("ambient-pad.vxc"));
    tagRAW cleanRaw[kCalls];
    const std::vector<tagANSWER> clean = Answers(cleanRaw, Calls(source, cleanRaw));
    ASSERT_EQ(clean.size(), static_cast<std::size_t>(kCalls));
    ULONGLONG nFailAt = 1;
    for (;; ++nFailAt) {
        SCOPED_TRACE("allocation " + std::to_string(nFailAt) + " fails");
        tagRAW raw[kCalls];
        int nMade = 0;
        ULONGLONG nAllocations = 0;
        {
            const CAllocationHookScope hook(nFailAt);
            nMade = Calls(source, raw);
            nAllocations = hook.GetCount();
        }
        const std::vector<tagANSWER> answers = Answers(raw, nMade);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            if (answers[i].nCode == PRESETCONV_OK) {
                EXPECT_EQ(answers[i].strOut, clean[i].strOut);
            } else {
                EXPECT_EQ(answers[i].nCode, PRESETCONV_E_OTHER);
                // Empty when there was no room for the error either.
                EXPECT_TRUE(answers[i].strOut == kOutOfMemoryText || answers[i].strOut.empty())
                    << answers[i].strOut;
            }
        }
        if (nAllocations < nFailAt) {
            EXPECT_EQ(answers.size(), clean.size());
            break; // it did not reach the failing allocation
        }
        if (::testing::Test::HasFailure()) {
            break; // one failing allocation shown is enough
        }
    }
    std::cout << "allocations walked: " << nFailAt - 1 << "\n";
    EXPECT_GT(nFailAt, 1u);
}
} // namespace
