// The C API's explanation in its three forms against the tool's: the text presetconv_explain
// gives, and the document and the very bytes of the picture that `presetconv explain --json
// --svg` writes for the same file.

#include "ToolRunner.h"
#include "support/DriverFixture.h"
#include "support/TestFiles.h"

#include "presetconv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {
using PresetHandle = std::unique_ptr<presetconv_preset, void (*)(void*)>;

// The form's text; a failure is a test failure.
std::string Explained(const presetconv_preset* pPreset, int nProduct, int nForm) {
    // Both start null, so the message and the text can be tested below whichever of them the call
    // sets.
    char* pText = nullptr;
    presetconv_error* pError = nullptr;
    const int nCode = presetconv_explain_as(pPreset, nProduct, nForm, &pText, &pError);
    EXPECT_EQ(PRESETCONV_OK, nCode) << (pError != nullptr ? pError->text : "");
    presetconv_free(pError);
    // Copied before the library's text is released; a null text becomes an empty string, since a
    // std::string cannot be built from null.
    const std::string strText = pText != nullptr ? pText : "";
    presetconv_free(pText);
    return strText;
}

// Each of the four examples is explained for all four products, its own among them, which makes
// sixteen comparisons of three forms each.
TEST(CApiExplainTest, GivesTheToolsTextDocumentAndPicture) {
    const CTempDir dir;
    for (const char* lpszName :
         {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc", "clean-chorus.vxd"}) {
        const Bytes bytes = ReadFileBytes(ExamplePath(lpszName));
        const std::string strSource = dir.Path(lpszName);
        WriteFileBytes(strSource, bytes);
        presetconv_preset* pOpened = nullptr;
        // Opened under the same path the tool is given, so that a name in the explanation cannot
        // make the two differ.
        ASSERT_EQ(PRESETCONV_OK, presetconv_open(bytes.data(), bytes.size(), strSource.c_str(),
                                                 &pOpened, nullptr));
        // Releases the preset also when an ASSERT below leaves the test early.
        const PresetHandle preset(pOpened, presetconv_free);
        for (const int nProduct : {0x56, 0x57, 0x58, 0x5A}) {
            // Five bytes, four characters and the terminating null: 0x5A is written as "0x5A",
            // which also serves as the tool's --to argument.
            char szProduct[sizeof "0x00"];
            std::snprintf(szProduct, sizeof szProduct, "0x%02X", static_cast<unsigned>(nProduct));
            SCOPED_TRACE(std::string(lpszName) + " to " + szProduct);
            const std::string strPicture = dir.Path("picture.svg");
            const CToolResult tool =
                RunTool({"explain", "--json", "--svg", strPicture, "--to", szProduct, strSource});
            // Stops before the comparisons, as the picture's path is the same for each product and
            // could still hold the one before.
            ASSERT_EQ(0, tool.m_nStatus) << tool.m_strErr;
            // Compared as parsed values, so spacing and the order of keys do not count; the tool's
            // document is an array, of which the one file given is entry 0.
            EXPECT_EQ(nlohmann::json::parse(tool.m_strOut)[0]["explanation"],
                      nlohmann::json::parse(Explained(preset.get(), nProduct, PRESETCONV_JSON)));
            // The picture is compared as text, character for character, unlike the document.
            EXPECT_EQ(ReadText(strPicture), Explained(preset.get(), nProduct, PRESETCONV_SVG));
            char* pText = nullptr;
            ASSERT_EQ(PRESETCONV_OK, presetconv_explain(preset.get(), nProduct, &pText, nullptr));
            // presetconv_explain must give what presetconv_explain_as gives for the text form; the
            // comparison is by content, as one side is a std::string.
            EXPECT_EQ(pText, Explained(preset.get(), nProduct, PRESETCONV_TEXT));
            presetconv_free(pText);
        }
    }
}
} // namespace
