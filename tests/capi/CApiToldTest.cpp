// The C API's failures told as the tool tells them: the words of the front-end layer for the
// same preset read from its file, refused or failing to convert.

#include "support/DriverFixture.h"
#include "support/TestFiles.h"

#include "frontend/Failure.h"
#include "frontend/PresetSource.h"
#include "platform/File.h"

#include "presetconv.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t kGenerated = 40;

using PresetHandle = std::unique_ptr<presetconv_preset, void (*)(void*)>;

// The told text of a call's failure, "" for none; the error is released.
std::string Told(int nCode, presetconv_error* pError) {
    EXPECT_EQ(pError != nullptr, nCode != PRESETCONV_OK);
    const std::string strTold = pError != nullptr && pError->told != nullptr ? pError->told : "";
    EXPECT_EQ(strTold.empty(), nCode == PRESETCONV_OK);
    presetconv_free(pError);
    return strTold;
}

// What the tool's call raises, as the tool tells it; "" when it does not fail.
template <class TCall> std::string ToolSays(TCall call) {
    try {
        call();
    } catch (const CFailure& error) {
        return error.WhatIsWrong();
    }
    return "";
}

std::vector<Bytes> Presets() {
    std::vector<Bytes> presets;
    for (const char* lpszName :
         {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc", "clean-chorus.vxd"}) {
        presets.push_back(ReadFileBytes(ExamplePath(lpszName)));
    }
    for (std::uint32_t nSeed = 1; nSeed <= kGenerated; ++nSeed) {
        presets.push_back(EncodePreset(VariedExample(nSeed)));
        presets.push_back(EncodePreset(RandomPreset(nSeed)));
    }
    // Damaged: cut short, a byte after the end, not a SysEx message, and no bytes.
    const Bytes example = presets[1];
    presets.emplace_back(example.begin(), example.begin() + example.size() / 2);
    presets.push_back(example);
    presets.back().push_back(0x00);
    presets.push_back(Bytes{0x00, 0x01});
    presets.emplace_back();
    return presets;
}

TEST(CApiToldTest, FailuresAreToldAsTheToolTellsThem) {
    const CTempDir dir;
    std::map<std::string, int> kinds; // each kind of failure, to show the presets reach it
    int nPreset = 0;
    for (const Bytes& bytes : Presets()) {
        SCOPED_TRACE(nPreset);
        const std::string strPath = dir.Path(("p" + std::to_string(++nPreset) + ".syx").c_str());
        WriteFileBytes(strPath, bytes);
        CPresetSource source(strPath);
        const std::string strUnreadable = ToolSays([&] { source.Load(); });

        presetconv_preset* pOpened = nullptr;
        presetconv_error* pError = nullptr;
        const int nOpened =
            presetconv_open(bytes.data(), bytes.size(), strPath.c_str(), &pOpened, &pError);
        const PresetHandle preset(pOpened, presetconv_free);
        EXPECT_EQ(Told(nOpened, pError), strUnreadable);
        if (preset == nullptr) {
            ++kinds["unreadable"];
            continue;
        }
        for (int nProduct : {0x56, 0x57, 0x58, 0x5A}) {
            SCOPED_TRACE(nProduct);
            const int nVerdict = presetconv_converts(preset.get(), nProduct, &pError);
            const std::string strVerdictText = pError != nullptr ? pError->text : std::string();
            const std::string strVerdict = Told(nVerdict, pError);
            char* pText = nullptr;
            const int nExplained = presetconv_explain(preset.get(), nProduct, &pText, &pError);
            presetconv_free(pText);
            const std::string strExplained = Told(nExplained, pError);
            std::uint8_t* pBytes = nullptr;
            std::size_t nSize = 0;
            const int nConverted =
                presetconv_convert(preset.get(), nProduct, &pBytes, &nSize, &pError);
            presetconv_free(pBytes);
            const std::string strConverted = Told(nConverted, pError);
            if (nVerdict == PRESETCONV_E_REFUSED) {
                ++kinds["refused"];
                EXPECT_EQ(strVerdict, "does not convert: " + strVerdictText);
                EXPECT_EQ(strExplained, strVerdict);
                EXPECT_EQ(strConverted, strVerdict);
                continue;
            }
            const std::string strCannotTell = ToolSays([&] { source.AskVerdict(nProduct); });
            if (!strCannotTell.empty()) {
                // Explaining and converting ask first, as the tool does.
                ++kinds["cannot tell"];
                EXPECT_EQ(strVerdict, strCannotTell);
                EXPECT_EQ(strExplained, strVerdict);
                EXPECT_EQ(strConverted, strVerdict);
                continue;
            }
            // The verdict is what converting gives: a copy that cannot be made does not convert.
            EXPECT_EQ(nVerdict, nConverted);
            EXPECT_EQ(strVerdict, strConverted);
            EXPECT_EQ(strExplained, ToolSays([&] { source.Explain(nProduct); }));
            // The writer's words for a copy that fails, to a file that is not there.
            CPathStatus destination;
            CFile::GetStatus(dir.Path("copy.syx").c_str(), destination);
            EXPECT_EQ(strConverted,
                      ToolSays([&] { source.WriteConvertedCopy(nProduct, destination); }));
            ++kinds[nConverted == PRESETCONV_OK ? "converted" : "cannot be made"];
        }
    }
    for (const char* lpszKind :
         {"unreadable", "refused", "cannot tell", "cannot be made", "converted"}) {
        EXPECT_GT(kinds[lpszKind], 0) << lpszKind;
    }
}

// The product table, as the tool names the products.
TEST(CApiToldTest, ListsTheProducts) {
    std::size_t nCount = 0;
    const presetconv_product_row* pRows = presetconv_products(&nCount);
    ASSERT_EQ(nCount, 4u);
    const struct {
        int nProduct;
        const char* lpszExtension;
        const char* lpszText;
    } expected[] = {{0x56, ".vxa", "0x56 (.vxa)"},
                    {0x57, ".vxb", "0x57 (.vxb)"},
                    {0x58, ".vxd", "0x58 (.vxd)"},
                    {0x5A, ".vxc", "0x5A (.vxc)"}};
    for (std::size_t i = 0; i < nCount; ++i) {
        EXPECT_EQ(pRows[i].product, expected[i].nProduct);
        EXPECT_STREQ(pRows[i].extension, expected[i].lpszExtension);
        EXPECT_STREQ(pRows[i].text, expected[i].lpszText);
    }
    EXPECT_EQ(presetconv_products(nullptr), pRows);
}
} // namespace
