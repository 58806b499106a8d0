/*
 * Checks what CBatchPlan::Decide makes of a run: which outputs are written, skipped or failed, and
 * with what text. Each test loads presets from a temporary folder and hands Decide a callback that
 * says where an output goes and what is there; one list of outputs comes back for each preset. The
 * first test drives a table of cases through Plan, which flattens those lists into Decision
 * values. The second builds its callback by hand, so that places carry entries of the record, and
 * checks the flags of the outputs.
 */
#include "frontend/BatchPlan.h"

#include "support/DriverFixture.h"
#include "support/PresetBuilder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
// The name and the product ID inside the file are independent, so a case can let them disagree:
// Tone.vxc and Tone.vxd both hold 0x56.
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
    // Each search starts from the beginning again, so the loop ends only if strFolder itself holds
    // no '@'. kCandidates has two marks: two replacements, then a search that finds none.
    for (std::size_t n; (n = strText.find('@')) != std::string::npos;) {
        strText.replace(n, 1, strFolder);
    }
    return strText;
}

// The plan knows no file system: here what is at a path comes from a list of names alone,
// as the page gives it, and each output goes beside its preset or into one output folder.
std::vector<Decision> Plan(const PlanCase& c, const std::string& strFolder) {
    // Owns the sources that the presets point at, so it must outlive the call of Decide. Growing
    // the vector moves the pointers, not the objects, so addresses taken with get() stay valid.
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
        } catch (const CFailure&) {
            // The empty slot stays in the list and pSource below becomes null, which is how the
            // plan is told that a preset could not be read.
            sources.back().reset();
        }
        // An unreadable preset counts as well, which is why Hall.vxb is expected to exist and to
        // be read by this run although it holds no preset.
        existing.insert(preset.lpszName);
        // Drops the ending alone: @/a/Hall.vxa gives @/a/Hall. Pad.vxb and Pad.vxc give the same
        // sound, and so become rival sources for its outputs.
        const std::string strSound = strPath.substr(0, strPath.rfind('.'));
        CBatchPlan::tagPRESET planned;
        planned.strPath = strPath;
        planned.strKey = strPath;
        planned.strSound = strSound;
        planned.bAllTargets = true;
        planned.pSource = sources.back().get();
        presets.push_back(std::move(planned));
    }
    CBatchPlan::tagRULES rules;
    rules.bForce = c.bForce;
    const auto outputs =
        CBatchPlan::Decide(presets, rules, [&](std::size_t i, const tagPRODUCT_ROW& row) {
            const std::string& strSound = presets[i].strSound;
            // The sound @/b/Hall with the folder "out" and the ending .vxd gives @/out/Hall.vxd.
            // The sound @/a/Hall gives the same path, which is the clash in the last case of the
            // table.
            const std::string strStem = strSound.substr(strSound.rfind('/') + 1);
            CBatchPlan::tagPLACE place;
            place.strPath = (c.strOutputFolder.empty() ? strSound.substr(0, strSound.rfind('/'))
                                                       : strFolder + "/" + c.strOutputFolder) +
                            "/" + strStem + row.lpszExtension;
            place.status.m_strPath = place.strPath.c_str();
            // The set holds names below the case's folder, so the folder and its slash are cut off
            // first: @/out/Hall.vxb is looked up as out/Hall.vxb.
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

// Texts are compared whole, so a change of wording in the plan has to be made here too. The
// endings in brackets follow the file names, not the product IDs inside, as the Tone case shows.
const char* const kCandidates = "its source could be @/Pad.vxb or @/Pad.vxc, one preset in "
                                "several products; --from names the original's product (vxb or "
                                "vxc)";
const char* const kRead = "it exists, and this run reads it (--from chooses the sources)";

TEST(BatchPlanTest, DecidesEveryOutputFromWhatTheCallerSaysIsThere) {
    using S = CBatchPlan::Status;
    // Within a preset the outputs come as vxb, vxd, vxc, the order of the IDs 0x57, 0x58, 0x5A,
    // with vxa ahead of them. Where two presets are candidates for one sound, the outputs they
    // share are listed once: the first case expects four decisions, not twice three.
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

namespace {
// The plan given the record of the tool's outputs: what the record vouches for and is current
// stays, what the tool made from a source since changed is made again, what it did not make is
// kept unless the rules ask otherwise, and a preset the record names as an output is no source.
TEST(BatchPlanTest, DecidesByTheRecordOfTheToolsOutputs) {
    CTempDir dir;
    const std::string strPad = dir.Path("Pad.vxa");
    const std::string strCopy = dir.Path("Pad.vxb");
    WriteFileBytes(strPad, ReadFileBytes(ExamplePath("studio-hall.vxa")));
    // These bytes come from another example, so it is the entries below, not the content, that
    // make Pad.vxb a copy of Pad.vxa.
    WriteFileBytes(strCopy, ReadFileBytes(ExamplePath("stage-lead.vxb")));
    std::vector<std::unique_ptr<CPresetSource>> sources;
    for (const std::string& strPath : {strPad, strCopy}) {
        sources.push_back(std::make_unique<CPresetSource>(strPath));
        sources.back()->LoadBytes();
    }
    const CDigest padBytes = sources[0]->GetDigest();
    COutputRecord::tagENTRY current;
    current.output = sources[1]->GetDigest();
    current.source = padBytes;
    // The entry above matches both files as they are now. This one keeps the output's digest but
    // has a source digest that differs from that of Pad.vxa, as after an edit of the source.
    COutputRecord::tagENTRY stale = current;
    stale.source = CDigest(std::string("the source before"));

    std::vector<CBatchPlan::tagPRESET> presets(2);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        presets[i].strPath = presets[i].strKey = sources[i]->GetPath();
        // Both presets share one sound, which in the first test left the remaining outputs without
        // a clear source. Setting pMadeAs for the second takes it out of the candidates, so
        // Pad.vxa alone is converted.
        presets[i].strSound = dir.Path("Pad");
        presets[i].bAllTargets = true;
        presets[i].pSource = sources[i].get();
    }
    presets[1].pMadeAs = &current; // Pad.vxb is the tool's copy of Pad.vxa
    presets[1].strMadeFrom = strPad;
    // Pad.vxb current and vouched for; Pad.vxd made from Pad.vxa before it changed; Pad.vxc a
    // file the tool did not make.
    const auto locate = [&](std::size_t i, const tagPRODUCT_ROW& row) {
        EXPECT_EQ(0u, i) << "a copy is located no output";
        CBatchPlan::tagPLACE place;
        place.strPath = place.strKey = dir.Path("Pad") + row.lpszExtension;
        place.status.m_strPath = place.strPath.c_str();
        place.status.m_bExists = TRUE;
        // A made-up identity, different for each product, so that no two places pass for one file.
        // Pad.vxb gets the identity of the loaded file instead, since presets[1] reads that very
        // file.
        place.status.m_identity = {1, static_cast<ULONGLONG>(row.nProduct)};
        if (row.nProduct == 0x57) {
            place.status.m_identity = sources[1]->GetIdentity();
            place.pRecorded = &current;
            place.bVouched = true;
        } else if (row.nProduct == 0x58) {
            // Vouched for but out of date: the output is due again, and the old file is replaced
            // without being kept.
            place.pRecorded = &stale;
            place.bVouched = true;
            place.bFromSource = true;
        } else {
            // No entry is set, so the record does not claim this file, and its digest is made from
            // a text of its own.
            place.bDigestKnown = true;
            place.digest = CDigest(std::string("another program's bytes"));
        }
        return place;
    };
    CBatchPlan::tagRULES rules;
    rules.bRecorded = true;
    // Only Pad.vxc may change between the two passes: the checks of Pad.vxb and Pad.vxd stand
    // outside the branch and hold under either rule.
    for (const bool bReplaceOthers : {false, true}) {
        SCOPED_TRACE(bReplaceOthers ? "replacing others" : "plain");
        rules.bReplaceOthers = bReplaceOthers;
        const auto outputs = CBatchPlan::Decide(presets, rules, locate);
        ASSERT_EQ(3u, outputs[0].size());
        const CBatchPlan::tagOUTPUT& vxb = outputs[0][0];
        const CBatchPlan::tagOUTPUT& vxd = outputs[0][1];
        const CBatchPlan::tagOUTPUT& vxc = outputs[0][2];
        EXPECT_EQ(CBatchPlan::kSkipped, vxb.nStatus);
        EXPECT_TRUE(vxb.bUpToDate && !vxb.bRecords);
        EXPECT_EQ(CBatchPlan::kWritten, vxd.nStatus);
        EXPECT_TRUE(vxd.bUpdates && vxd.bReplaces && !vxd.bKeepsOld);
        if (bReplaceOthers) {
            EXPECT_EQ(CBatchPlan::kWritten, vxc.nStatus);
            EXPECT_TRUE(vxc.bKeepsOld && vxc.bReplaces);
        } else {
            EXPECT_EQ(CBatchPlan::kSkipped, vxc.nStatus);
            EXPECT_EQ("it exists, and presetconv did not make it (--replace-others replaces it, "
                      "keeping the old file beside it)",
                      vxc.strText);
            EXPECT_FALSE(vxc.bUpToDate);
        }
        // The copy still has a list of its own, with one entry that marks it in place of three
        // outputs.
        ASSERT_EQ(1u, outputs[1].size());
        EXPECT_TRUE(outputs[1][0].bCopy);
        EXPECT_EQ("", outputs[1][0].strText) << "said of by its original's outputs";
    }
}
} // namespace
