// The C API from eight threads at once, each on presets of its own, and all on presets they share:
// every call must give what the same call gives alone, its code, its bytes and its texts. Run
// under ThreadSanitizer by the tsan preset.

#include "reliability/BadFiles.h"
#include "support/DriverFixture.h"

#include "presetconv.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
constexpr int kThreads = 8;
constexpr int kPresetsPerThread = 24;
constexpr int kProducts[] = {0x56, 0x57, 0x58, 0x5A};

// Preset n of a thread: generated, of which the varied examples convert, some of them damaged.
Bytes PresetOf(int nThread, int n) {
    const std::uint32_t nSeed = static_cast<std::uint32_t>(nThread * 1000 + n);
    const CPresetSpec spec = n % 2 == 0 ? VariedExample(nSeed) : RandomPreset(nSeed);
    const std::vector<tagBAD_FILE>& bad = BadFiles();
    return n % 3 == 0 ? bad[static_cast<std::size_t>(n) % bad.size()].pfnMake(spec)
                      : EncodePreset(spec);
}

// Takes a call's answer into the text: its code, its error's text and the text it handed out.
void Take(std::string& strAnswers, int nCode, presetconv_error* pError, char* pText) {
    strAnswers += std::to_string(nCode) + ": " + (pError != nullptr ? pError->text : "") +
                  (pText != nullptr ? pText : "") + "\n";
    presetconv_free(pError);
    presetconv_free(pText);
}

// Everything the API answers about an open preset, as one text.
std::string AnswersOf(const presetconv_preset* pPreset) {
    std::string strAnswers;
    presetconv_error* pError = nullptr;
    char* pText = nullptr;
    const int nDescribed = presetconv_describe(pPreset, PRESETCONV_JSON, &pText, &pError);
    Take(strAnswers, nDescribed, pError, pText);
    for (int nProduct : kProducts) {
        const int nConverts = presetconv_converts(pPreset, nProduct, &pError);
        Take(strAnswers, nConverts, pError, nullptr);
        std::uint8_t* pBytes = nullptr;
        std::size_t nSize = 0;
        const int nConverted = presetconv_convert(pPreset, nProduct, &pBytes, &nSize, &pError);
        strAnswers += std::string(reinterpret_cast<const char*>(pBytes), nSize);
        presetconv_free(pBytes);
        Take(strAnswers, nConverted, pError, nullptr);
        const int nExplained = presetconv_explain(pPreset, nProduct, &pText, &pError);
        Take(strAnswers, nExplained, pError, pText);
    }
    return strAnswers;
}

// Everything the API answers about one preset's bytes, as one text.
std::string Answers(const Bytes& preset) {
    std::string strAnswers;
    presetconv_preset* pPreset = nullptr;
    presetconv_error* pError = nullptr;
    const int nOpened = presetconv_open(preset.data(), preset.size(), "p", &pPreset, &pError);
    Take(strAnswers, nOpened, pError, nullptr);
    if (pPreset != nullptr) {
        strAnswers += AnswersOf(pPreset);
    }
    presetconv_free(pPreset);
    return strAnswers;
}

TEST(CApiThreadsTest, EachCallGivesWhatItGivesAlone) {
    std::vector<std::vector<Bytes>> presets(kThreads);
    std::vector<std::vector<std::string>> alone(kThreads);
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        for (int n = 0; n < kPresetsPerThread; ++n) {
            presets[nThread].push_back(PresetOf(nThread, n));
            alone[nThread].push_back(Answers(presets[nThread].back()));
        }
    }
    std::vector<std::vector<std::string>> together(kThreads);
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        threads.emplace_back([&, nThread] {
            for (const Bytes& preset : presets[nThread]) {
                together[nThread].push_back(Answers(preset));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(together, alone);
}

// One preset opened once and asked everything by every thread at once: a preset is never changed
// after it is opened.
TEST(CApiThreadsTest, ThreadsSharingAPresetGetWhatOneGetsAlone) {
    constexpr int kShared = 12;
    std::vector<presetconv_preset*> shared;
    std::vector<std::string> alone;
    for (int n = 0; shared.size() < static_cast<std::size_t>(kShared); ++n) {
        const Bytes bytes = EncodePreset(n % 2 == 0 ? VariedExample(n) : RandomPreset(n));
        presetconv_preset* pPreset = nullptr;
        if (presetconv_open(bytes.data(), bytes.size(), "p", &pPreset, nullptr) == PRESETCONV_OK) {
            shared.push_back(pPreset);
            alone.push_back(AnswersOf(pPreset));
        }
    }
    std::vector<std::vector<std::string>> together(kThreads);
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        threads.emplace_back([&, nThread] {
            // Each thread in its own order, so that threads meet on every preset.
            for (int i = 0; i < kShared; ++i) {
                const int n = (i + nThread) % kShared;
                together[nThread].push_back(AnswersOf(shared[n]));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        for (int i = 0; i < kShared; ++i) {
            EXPECT_EQ(together[nThread][i], alone[(i + nThread) % kShared]) << nThread << " " << i;
        }
    }
    for (presetconv_preset* pPreset : shared) {
        presetconv_free(pPreset);
    }
}
} // namespace
