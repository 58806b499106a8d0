#include "frontend/BatchPlan.h"

#include "support/PresetBuilder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
struct PresetCase {
    const char* lpszName; // below the case's folder
    int nProduct;         // 0: not a preset
};

// One output as the plan decides it: its path, its status and its text.
struct Decision {
    std::string strPath;
    CBatchPlan::Status nStatus;
    std::string strText;
    bool operator==(const Decision& other) const {
        return strPath == other.strPath && nStatus == other.nStatus && strText == other.strText;
    }
};

std::ostream& operator<<(std::ostream& os, const Decision& decision) {
    return os << decision.strPath << ": " << decision.nStatus << ": " << decision.strText;
}

struct PlanCase {
    const char* lpszWhat;
    std::vector<PresetCase> presets;
    std::vector<std::string> others; // files there besides the presets
    std::string strOutputFolder;     // empty: beside each preset
    bool bForce;
    std::vector<Decision> expected; // paths and texts with "@" for the case's folder
};

std::string Placed(std::string strText, const std::string& strFolder) {
    for (std::size_t n; (n = strText.find('@')) != std::string::npos;) {
        strText.replace(n, 1, strFolder);
    }
    return strText;
}

// The plan knows no file system: here what is at a path comes from a list of names alone,
// as the page gives it, and each output goes beside its preset or into one output folder.
std::vector<Decision> Plan(const PlanCase& c, const std::string& strFolder) {
    std::vector<std::unique_ptr<CPresetSource>> sources;
    std::vector<CBatchPlan::tagPRESET> presets;
    std::set<std::string> existing(c.others.begin(), c.others.end());
    for (const PresetCase& preset : c.presets) {
        const std::string strPath = strFolder + "/" + preset.lpszName;
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        CPresetSpec spec;
        spec.m_nProductId = static_cast<BYTE>(preset.nProduct);
        WriteFileBytes(strPath, preset.nProduct != 0 ? EncodePreset(spec) : Bytes{0xF0, 0xF7});
        sources.push_back(std::make_unique<CPresetSource>(strPath));
        try {
            sources.back()->Load();
        } catch (const CToolError&) {
            sources.back().reset();
        }
        existing.insert(preset.lpszName);
        const std::string strSound = strPath.substr(0, strPath.rfind('.'));
        presets.push_back({strPath, strPath, strSound, {}, true, sources.back().get()});
    }
    const auto outputs =
        CBatchPlan::Decide(presets, c.bForce, [&](std::size_t i, const tagPRODUCT_ROW& row) {
            const std::string& strSound = presets[i].strSound;
            const std::string strStem = strSound.substr(strSound.rfind('/') + 1);
            CBatchPlan::tagPLACE place;
            place.strPath = (c.strOutputFolder.empty() ? strSound.substr(0, strSound.rfind('/'))
                                                       : strFolder + "/" + c.strOutputFolder) +
                            "/" + strStem + row.lpszExtension;
            place.status.m_strPath = place.strPath.c_str();
            place.status.m_bExists = existing.count(place.strPath.substr(strFolder.size() + 1));
            place.strKey = place.strPath;
            return place;
        });
    std::vector<Decision> decisions;
    for (const auto& list : outputs) {
        for (const CBatchPlan::tagOUTPUT& output : list) {
            decisions.push_back({output.strPath, output.nStatus, output.strText});
        }
    }
    return decisions;
}

const char* const kCandidates = "its source could be @/Pad.vxb or @/Pad.vxc, one preset in "
                                "several products; --from names the original's product (vxb or "
                                "vxc)";
const char* const kRead = "it exists, and this run reads it (--from chooses the sources)";

TEST(BatchPlanTest, DecidesEveryOutputFromWhatTheCallerSaysIsThere) {
    using S = CBatchPlan::Status;
    const PlanCase cases[] = {
        {"an original and its converted copy: one sound, whose outputs name the candidates",
         {{"Pad.vxb", 0x57}, {"Pad.vxc", 0x5A}},
         {},
         "",
         false,
         {{"@/Pad.vxa", S::kSkipped, kCandidates},
          {"@/Pad.vxd", S::kSkipped, kCandidates},
          {"@/Pad.vxc", S::kSkipped, kRead},
          {"@/Pad.vxb", S::kSkipped, kRead}}},
        {"an output there already, and a preset that cannot be read",
         {{"Hall.vxa", 0x56}, {"Hall.vxb", 0}},
         {"Hall.vxd"},
         "",
         false,
         {{"@/Hall.vxb", S::kSkipped, kRead},
          {"@/Hall.vxd", S::kSkipped, "it exists (--force replaces it)"},
          {"@/Hall.vxc", S::kWritten, ""}}},
        {"the same, replaced by force",
         {{"Hall.vxa", 0x56}},
         {"Hall.vxd"},
         "",
         true,
         {{"@/Hall.vxb", S::kWritten, ""},
          {"@/Hall.vxd", S::kWritten, ""},
          {"@/Hall.vxc", S::kWritten, ""}}},
        {"two presets of one product under the endings of two: the hint names the endings",
         {{"Tone.vxc", 0x56}, {"Tone.vxd", 0x56}},
         {},
         "",
         false,
         {{"@/Tone.vxb", S::kSkipped,
           "its source could be @/Tone.vxc or @/Tone.vxd, one preset in several products; "
           "--from names the original's product (vxc or vxd)"},
          {"@/Tone.vxd", S::kSkipped, kRead},
          {"@/Tone.vxc", S::kSkipped, kRead}}},
        {"two presets whose endings differ in case alone: --from cannot tell them apart",
         {{"Lead.VXA", 0x56}, {"Lead.vxa", 0x56}},
         {},
         "",
         false,
         {{"@/Lead.vxb", S::kSkipped,
           "its source could be @/Lead.VXA or @/Lead.vxa, one preset in several products; their "
           "endings name one product (vxa), so --from cannot choose between them: rename one"},
          {"@/Lead.vxd", S::kSkipped,
           "its source could be @/Lead.VXA or @/Lead.vxa, one preset in several products; their "
           "endings name one product (vxa), so --from cannot choose between them: rename one"},
          {"@/Lead.vxc", S::kSkipped,
           "its source could be @/Lead.VXA or @/Lead.vxa, one preset in several products; their "
           "endings name one product (vxa), so --from cannot choose between them: rename one"}}},
        {"two sounds into one output folder: the second claims what the first writes",
         {{"a/Hall.vxa", 0x56}, {"b/Hall.vxb", 0x57}},
         {},
         "out",
         false,
         {{"@/out/Hall.vxb", S::kWritten, ""},
          {"@/out/Hall.vxd", S::kWritten, ""},
          {"@/out/Hall.vxc", S::kWritten, ""},
          {"@/out/Hall.vxa", S::kWritten, ""},
          {"@/out/Hall.vxd", S::kFailed,
           "converted from @/a/Hall.vxa in this run already, so not from @/b/Hall.vxb"},
          {"@/out/Hall.vxc", S::kFailed,
           "converted from @/a/Hall.vxa in this run already, so not from @/b/Hall.vxb"}}},
    };
    for (const PlanCase& c : cases) {
        CTempDir dir;
        std::vector<Decision> expected;
        for (const Decision& decision : c.expected) {
            expected.push_back({Placed(decision.strPath, dir.Path()), decision.nStatus,
                                Placed(decision.strText, dir.Path())});
        }
        EXPECT_EQ(Plan(c, dir.Path()), expected) << c.lpszWhat;
    }
}
} // namespace
