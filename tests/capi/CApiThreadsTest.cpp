// The C API from eight threads at once, each on presets of its own: every call must give what the
// same call gives alone, its code, its bytes and its texts. Run under ThreadSanitizer by the tsan
// preset.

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

// Everything the API answers about one preset, as one text.
std::string Answers(const Bytes& preset) {
    std::string strAnswers;
    const auto take = [&](int nCode, presetconv_error* pError, char* pText) {
        strAnswers += std::to_string(nCode) + ": " + (pError != nullptr ? pError->text : "") +
                      (pText != nullptr ? pText : "") + "\n";
        presetconv_free(pError);
        presetconv_free(pText);
    };
    presetconv_preset* pPreset = nullptr;
    presetconv_error* pError = nullptr;
    const int nOpened = presetconv_open(preset.data(), preset.size(), "p", &pPreset, &pError);
    take(nOpened, pError, nullptr);
    if (pPreset == nullptr) {
        return strAnswers;
    }
    char* pText = nullptr;
    const int nDescribed = presetconv_describe(pPreset, PRESETCONV_TEXT, &pText, &pError);
    take(nDescribed, pError, pText);
    for (int nProduct : kProducts) {
        std::uint8_t* pBytes = nullptr;
        std::size_t nSize = 0;
        const int nConverted = presetconv_convert(pPreset, nProduct, &pBytes, &nSize, &pError);
        strAnswers += std::string(reinterpret_cast<const char*>(pBytes), nSize);
        presetconv_free(pBytes);
        take(nConverted, pError, nullptr);
        const int nExplained = presetconv_explain(pPreset, nProduct, &pText, &pError);
        take(nExplained, pError, pText);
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
} // namespace
