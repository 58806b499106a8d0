// The file name a received preset takes from its own name: safe on every system, never empty,
// never a device, with its product's extension.

#include "frontend/PresetFileName.h"

#include <gtest/gtest.h>

namespace {
TEST(PresetFileName, MakesTheNameSafe) {
    struct tagCASE {
        const char* lpszName;
        int nProduct;
        const char* lpszFile;
    };
    const tagCASE cases[] = {
        {"Stage Lead", 0x57, "Stage Lead.vxb"},
        {"a/b\\c:d*e?f\"g<h>i|j", 0x56, "a_b_c_d_e_f_g_h_i_j.vxa"},
        {"tab\there\x1B", 0x5A, "tab_here_.vxc"},
        {"", 0x58, "preset.vxd"},
        {" ... ", 0x58, "preset.vxd"},
        {".hidden.", 0x58, "hidden.vxd"},
        {"con", 0x57, "con_.vxb"},
        {"LPT1.old", 0x57, "LPT1.old_.vxb"},
        {"CONSOLE", 0x57, "CONSOLE.vxb"},
        {"Caf\xE9", 0x57, "Caf\xC3\xA9.vxb"},
    };
    for (const tagCASE& c : cases) {
        CPreset preset;
        preset.m_strName = c.lpszName;
        preset.m_nProductId = static_cast<BYTE>(c.nProduct);
        EXPECT_EQ(c.lpszFile, CPresetFileName::For(preset)) << c.lpszName;
    }
}

// A name longer than a file system takes is cut at a character, its ending kept; later copies
// of one name are numbered, and cut to make room for the number.
TEST(PresetFileName, FitsAnyFileSystemAndNumbersCopies) {
    struct tagCASE {
        std::string strName;
        unsigned nCopy;
        std::string strFile;
    };
    const std::string strLong(300, 'a');
    const std::string strAccents(200, '\xE9'); // two bytes each in UTF-8
    std::string strAccentsCut;
    for (int i = 0; i < 125; ++i) {
        strAccentsCut += "\xC3\xA9";
    }
    const tagCASE cases[] = {
        {"Stage Lead", 2, "Stage Lead (2).vxb"},
        {"", 3, "preset (3).vxb"},
        {std::string(251, 'a'), 1, std::string(251, 'a') + ".vxb"},
        {strLong, 1, std::string(251, 'a') + ".vxb"},
        {strLong, 12, std::string(246, 'a') + " (12).vxb"},
        {strAccents, 1, strAccentsCut + ".vxb"},
        {std::string(250, 'a') + " .x", 1, std::string(250, 'a') + ".vxb"},
    };
    for (const tagCASE& c : cases) {
        CPreset preset;
        preset.m_strName = c.strName.c_str();
        preset.m_nProductId = 0x57;
        const std::string strFile = CPresetFileName::For(preset, c.nCopy);
        EXPECT_EQ(c.strFile, strFile) << c.strName.size() << " bytes, copy " << c.nCopy;
        EXPECT_LE(strFile.size(), CPresetFileName::kLongestName);
    }
}
} // namespace
