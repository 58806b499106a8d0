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
} // namespace
