#include "BatchPlan.h"

#include "ToolError.h"

#include <map>
#include <set>
#include <utility>

namespace {
using tagPRESET = CBatchPlan::tagPRESET;
using tagOUTPUT = CBatchPlan::tagOUTPUT;

// The run as the decisions see it: its presets, by sound and by file, and each output decided
// on, by the path as the run compares paths.
class CRun {
public:
    explicit CRun(const std::vector<const tagPRESET*>& presets) : m_presets(presets) {
        for (const tagPRESET* pPreset : presets) {
            m_keys.insert(pPreset->strKey);
            if (pPreset->pSource != nullptr) {
                m_sounds[pPreset->strSound].push_back(pPreset);
                const CFileIdentity& identity = pPreset->pSource->GetIdentity();
                m_readFiles.emplace(identity.m_nVolume, identity.m_nIndex);
            }
        }
    }

    std::vector<tagOUTPUT> Decide(std::size_t nPreset, bool bForce,
                                  const CBatchPlan::Locate& locate);

private:
    // The preset whose decision on an output came first, of the sound the output is of, and
    // the preset it is made from, if one makes it: written by this run, or there already.
    struct tagDECISION {
        const tagPRESET* pFirst;
        const tagPRESET* pWriter;
        bool bWritten; // by this run
    };

    // Whether the path is one of the run's presets: by its key, or, however it is spelled
    // (another letter case, a hard link), as the file of a preset read.
    bool IsReadInRun(const CBatchPlan::tagPLACE& place) const {
        const CPathStatus& status = place.status;
        return m_keys.count(place.strKey) != 0 ||
               (status.m_lOsError == 0 && status.m_bExists &&
                m_readFiles.count({status.m_identity.m_nVolume, status.m_identity.m_nIndex}) != 0);
    }
    // The presets of the preset's sound that could be the source of its output in a product.
    std::vector<const tagPRESET*> Candidates(const tagPRESET& preset, int nProduct) const;
    static std::string CandidatesText(const std::vector<const tagPRESET*>& candidates);

    const std::vector<const tagPRESET*>& m_presets;
    std::set<std::string> m_keys;
    std::set<std::pair<ULONGLONG, ULONGLONG>> m_readFiles; // volume, index
    std::map<std::string, std::vector<const tagPRESET*>> m_sounds;
    std::map<std::string, tagDECISION> m_decided;
};

std::vector<const tagPRESET*> CRun::Candidates(const tagPRESET& preset, int nProduct) const {
    std::vector<const tagPRESET*> candidates;
    for (const tagPRESET* pMember : m_sounds.at(preset.strSound)) {
        if (pMember->pSource->GetPreset().m_nProductId != nProduct) {
            candidates.push_back(pMember);
        }
    }
    return candidates;
}

std::string CRun::CandidatesText(const std::vector<const tagPRESET*>& candidates) {
    std::string strFiles;
    std::string strProducts;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const char* lpszSeparator = i == 0 ? "" : i + 1 == candidates.size() ? " or " : ", ";
        strFiles += lpszSeparator + candidates[i]->strPath;
        // A product the family does not know, --from can name only by the file's ending.
        const int nProduct = candidates[i]->pSource->GetPreset().m_nProductId;
        const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(nProduct);
        if (pRow == nullptr) {
            pRow = CProductTable::FindByEnding(candidates[i]->strPath);
        }
        strProducts += lpszSeparator + (pRow != nullptr ? std::string(pRow->lpszExtension + 1)
                                                        : CProductTable::Describe(nProduct));
    }
    return "its source could be " + strFiles +
           ", one preset in several products; --from names the original's product (" + strProducts +
           ")";
}

std::vector<tagOUTPUT> CRun::Decide(std::size_t nPreset, bool bForce,
                                    const CBatchPlan::Locate& locate) {
    const tagPRESET& preset = *m_presets[nPreset];
    std::vector<tagOUTPUT> outputs;
    if (preset.pSource == nullptr) {
        return outputs;
    }
    const CPresetSource& source = *preset.pSource;
    const std::vector<int> targets =
        preset.bAllTargets ? CProductTable::OthersThan(source.GetPreset().m_nProductId)
                           : preset.targets;
    const bool bOneOfASound = m_sounds.at(preset.strSound).size() > 1;
    outputs.reserve(targets.size());
    for (int nProduct : targets) {
        tagOUTPUT output;
        output.nProduct = nProduct;
        CBatchPlan::tagPLACE place = locate(nPreset, *CProductTable::FindByProduct(nProduct));
        const CPathStatus& status = place.status;
        const std::string& strPath = place.strPath;
        // A path the system cannot tell about counts as in the way.
        const bool bInTheWay = status.m_bExists || status.m_bLink || status.m_lOsError != 0;
        const auto found = m_decided.find(place.strKey);
        if (found != m_decided.end() && found->second.pFirst->strSound == preset.strSound) {
            continue; // said for another preset of the sound already
        }
        const bool bIsSource = source.IsSourceFile(status);
        if (bIsSource && bOneOfASound) {
            continue; // another preset of the sound has it as its output
        }
        tagDECISION& decision =
            m_decided.emplace(place.strKey, tagDECISION{&preset, nullptr, false}).first->second;
        try {
            if (bIsSource) {
                output.strText = "it is the source preset itself";
                output.bSettled = true;
            } else if (IsReadInRun(place)) {
                output.strText = "it exists, and this run reads it (--from chooses the sources)";
                // --force replaces no preset the run reads: forced, the run is not up to date.
                output.bUpToDate = !bForce;
            } else if (const std::vector<const tagPRESET*> candidates =
                           Candidates(preset, nProduct);
                       candidates.size() > 1) {
                output.strText = CandidatesText(candidates);
                output.bOfTheSound = true;
            } else if (const CConversionVerdict verdict = source.AskVerdict(nProduct, strPath);
                       !verdict.Converts()) {
                output.strText = verdict.Describe(source.GetPreset());
                output.bSettled = true;
            } else if (decision.pWriter != nullptr) {
                // Claimed by two presets: as much a failure when the first's output is there.
                const std::string& strWriter = decision.pWriter->strPath;
                output.Fail(CToolError(
                    strPath,
                    decision.bWritten ? "converted from " + strWriter +
                                            " in this run already, so not from " + preset.strPath
                                      : "the output of " + strWriter +
                                            " in this run, so not converted from " + preset.strPath,
                    ""));
            } else if (bInTheWay && !bForce) {
                output.strText = "it exists (--force replaces it)";
                output.bUpToDate = true;
                decision.pWriter = &preset;
            } else {
                output.nStatus = CBatchPlan::kWritten;
                output.bReplaces = bInTheWay;
                decision.pWriter = &preset;
                decision.bWritten = true;
            }
        } catch (const CToolError& failure) {
            output.Fail(failure);
        }
        // The output keeps where it goes and what is there, not the key the run compared.
        output.strPath = std::move(place.strPath);
        output.status = std::move(place.status);
        outputs.push_back(std::move(output));
    }
    return outputs;
}
} // namespace

void CBatchPlan::tagOUTPUT::Fail(const CToolError& error) {
    nStatus = kFailed;
    strFailedFile = error.GetFile();
    strText = error.WhatIsWrong();
    bDiskFull = error.IsDiskFull();
}

std::vector<std::vector<CBatchPlan::tagOUTPUT>>
CBatchPlan::Decide(const std::vector<const tagPRESET*>& presets, bool bForce,
                   const Locate& locate) {
    CRun run(presets);
    std::vector<std::vector<tagOUTPUT>> outputs;
    outputs.reserve(presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        outputs.push_back(run.Decide(i, bForce, locate));
    }
    return outputs;
}

std::vector<std::vector<CBatchPlan::tagOUTPUT>>
CBatchPlan::Decide(const std::vector<tagPRESET>& presets, bool bForce, const Locate& locate) {
    std::vector<const tagPRESET*> pointers;
    pointers.reserve(presets.size());
    for (const tagPRESET& preset : presets) {
        pointers.push_back(&preset);
    }
    return Decide(pointers, bForce, locate);
}

void CBatchPlan::Write(const CPresetSource& source, tagOUTPUT& output, bool bWrite, bool bExplain) {
    try {
        if (bWrite) {
            source.WriteConvertedCopy(output.nProduct, output.status);
        }
        if (bExplain) {
            output.explanation = source.ExplainConversion(output.nProduct, output.strPath);
        }
    } catch (const CToolError& failure) {
        output.Fail(failure);
    }
}
