#include "BatchPlan.h"

#include "Failure.h"
#include "PresetDescription.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using tagPRESET = CBatchPlan::tagPRESET;
using tagOUTPUT = CBatchPlan::tagOUTPUT;
using tagPLACE = CBatchPlan::tagPLACE;

namespace {
const char* const kUpToDate = "it exists (--force replaces it)";
const char* const kKeptBeside = " (--replace-others replaces it, keeping the old file beside it)";
} // namespace

// The run as the decisions see it: its presets by file, those of the piece by sound, each
// output of the piece decided on, by the path as the run compares paths, and those of the
// pieces before.
class CBatchPlan::CRun {
public:
    CRun(const tagRULES& rules, const CDigestSet& keys, Recall recall, IsLater isLater)
        : m_rules(rules), m_bForce(rules.bForce), m_keys(keys), m_recall(std::move(recall)),
          m_isLater(std::move(isLater)) {}

    // Takes the presets of the next piece. The tool's own copies among them are no sources:
    // those the record names, and those whose bytes another preset of their sound converts to.
    void Begin(const std::vector<tagPRESET>& piece, std::size_t nFirst) {
        KeepDecided();
        m_pPiece = &piece;
        m_nFirst = nFirst;
        m_sounds.clear();
        m_pieceFiles.clear();
        for (const tagPRESET& preset : piece) {
            if (preset.pSource == nullptr) {
                continue;
            }
            const CPresetSource& source = *preset.pSource;
            m_pieceFiles.emplace(source.GetIdentity(), &source);
            if (m_rules.bRecorded && COutputRecord::Holds(preset.pMadeAs, source.GetDigest())) {
                m_copies.insert(source.GetIdentity());
            } else {
                m_sounds[preset.strSound].push_back(&preset);
            }
        }
        if (m_rules.bRecorded) {
            for (auto& [strSound, members] : m_sounds) {
                TakeOutCopies(members);
            }
        }
        for (const auto& [strSound, members] : m_sounds) {
            for (const tagPRESET* pMember : members) {
                m_readFiles.insert(pMember->pSource->GetIdentity());
            }
        }
    }
    std::vector<tagOUTPUT> Decide(std::size_t nPreset, const Locate& locate);

private:
    // The index of the preset whose decision on an output came first, of the sound the output
    // is of, and of the preset it is made from, if one makes it: written by this run, or there
    // already.
    struct tagDECISION {
        std::size_t nFirst;
        std::size_t nWriter;
        bool bWritten; // by this run
    };
    // An output decided in a piece before, which no preset of a later sound can be of.
    struct tagKEPT {
        CDigest key;
        std::size_t nWriter;
        bool bWritten;
    };
    static bool ByKey(const tagKEPT& a, const tagKEPT& b) { return a.key < b.key; }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The first decision on an output, when it was of a piece before.
    static constexpr std::size_t kEarlier = kNone - 1;

    // A preset of the run: of the piece, or told again by the caller.
    tagPRESET Preset(std::size_t nPreset) const {
        return nPreset >= m_nFirst ? (*m_pPiece)[nPreset - m_nFirst] : m_recall(nPreset);
    }
    // Whether the path is one of the run's presets: by its key, or, however it is spelled
    // (another letter case, a hard link), as the file of a preset read or still to be read. The
    // tool's own copies the run found are read as no source.
    bool IsReadInRun(const CBatchPlan::tagPLACE& place, const CDigest& key) const {
        const CPathStatus& status = place.status;
        const bool bThere = status.m_lOsError == 0 && status.m_bExists;
        if (bThere && m_copies.count(status.m_identity) != 0) {
            return false;
        }
        if (m_keys.count(key) != 0) {
            return true;
        }
        if (!bThere) {
            return false;
        }
        const CFileIdentity& identity = status.m_identity;
        return m_readFiles.count(identity) != 0 || (m_isLater && m_isLater(identity));
    }
    // Takes out of a sound's presets those that are a copy of another of them by their bytes,
    // as this tool makes it, and so no original; of two presets each the other's copy, neither.
    void TakeOutCopies(std::vector<const tagPRESET*>& members);
    // The digest of the file at the place: as read there, or as read of a preset of the piece.
    const CDigest* DigestThere(const tagPLACE& place) const {
        if (place.bDigestKnown) {
            return &place.digest;
        }
        const CPathStatus& status = place.status;
        if (status.m_lOsError != 0 || !status.m_bExists) {
            return nullptr;
        }
        const auto found = m_pieceFiles.find(status.m_identity);
        return found != m_pieceFiles.end() ? &found->second->GetDigest() : nullptr;
    }
    // What becomes of an output where a file is in the way, by the record.
    void DecideOnFileThere(const tagPRESET& preset, const tagPLACE& place, tagOUTPUT& output,
                           bool& bWrites) const;
    // The decision on the output so far: this piece's, or taken over from the pieces before.
    tagDECISION& DecisionOn(const CDigest& key, std::size_t nPreset) {
        const auto [decided, bNew] = m_decided.try_emplace(key, tagDECISION{nPreset, kNone, false});
        if (bNew) {
            if (const tagKEPT* pKept = Kept(key)) {
                decided->second = tagDECISION{kEarlier, pKept->nWriter, pKept->bWritten};
            }
        }
        return decided->second;
    }
    tagKEPT* Kept(const CDigest& key) {
        const auto kept = std::lower_bound(
            m_kept.begin(), m_kept.end(), key,
            [](const tagKEPT& entry, const CDigest& digest) { return entry.key < digest; });
        return kept != m_kept.end() && kept->key == key ? &*kept : nullptr;
    }
    // Moves the piece's decisions to those of the pieces before, in digest order, so that the
    // plan holds of an output decided no more than its key's digest and its source.
    void KeepDecided() {
        std::vector<tagKEPT> added;
        added.reserve(m_decided.size());
        for (const auto& [key, decision] : m_decided) {
            if (decision.nFirst != kEarlier) {
                added.push_back({key, decision.nWriter, decision.bWritten});
            } else {
                tagKEPT& kept = *Kept(key); // this piece may have found it a source
                kept.nWriter = decision.nWriter;
                kept.bWritten = decision.bWritten;
            }
        }
        m_decided.clear();
        std::sort(added.begin(), added.end(), ByKey);
        // Merged in place, with room taken only for the smaller part: the piece's.
        const auto nOld = static_cast<std::ptrdiff_t>(m_kept.size());
        m_kept.insert(m_kept.end(), added.begin(), added.end());
        std::inplace_merge(m_kept.begin(), m_kept.begin() + nOld, m_kept.end(), ByKey);
    }
    // The presets of the preset's sound that could be the source of its output in a product.
    std::vector<const tagPRESET*> Candidates(const tagPRESET& preset, int nProduct) const;
    static std::string CandidatesText(const std::vector<const tagPRESET*>& candidates);

    const tagRULES m_rules;
    const bool m_bForce;
    const CDigestSet& m_keys;
    const Recall m_recall;
    const IsLater m_isLater;
    const std::vector<tagPRESET>* m_pPiece = nullptr;
    std::size_t m_nFirst = 0;
    std::unordered_set<CFileIdentity, CFileIdentity::Hash> m_readFiles;
    std::unordered_set<CFileIdentity, CFileIdentity::Hash> m_copies; // the tool's, found
    std::unordered_map<CFileIdentity, const CPresetSource*, CFileIdentity::Hash> m_pieceFiles;
    std::map<std::string, std::vector<const tagPRESET*>> m_sounds;
    std::unordered_map<CDigest, tagDECISION, CDigest::Hash> m_decided;
    std::vector<tagKEPT> m_kept; // in digest order
};

std::vector<const tagPRESET*> CBatchPlan::CRun::Candidates(const tagPRESET& preset,
                                                           int nProduct) const {
    std::vector<const tagPRESET*> candidates;
    for (const tagPRESET* pMember : m_sounds.at(preset.strSound)) {
        if (pMember->pSource->GetProduct() != nProduct) {
            candidates.push_back(pMember);
        }
    }
    return candidates;
}

std::string CBatchPlan::CRun::CandidatesText(const std::vector<const tagPRESET*>& candidates) {
    std::string strFiles;
    std::vector<std::string> endings; // as --from takes them, each once
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const char* lpszSeparator = i == 0 ? "" : i + 1 == candidates.size() ? " or " : ", ";
        strFiles += lpszSeparator + candidates[i]->strPath;
        // --from chooses by the file's ending; a file named with another ending by its product.
        const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(candidates[i]->strPath);
        const int nProduct = candidates[i]->pSource->GetProduct();
        if (pRow == nullptr) {
            pRow = CProductTable::FindByProduct(nProduct);
        }
        const std::string strEnding = pRow != nullptr ? std::string(pRow->lpszExtension + 1)
                                                      : CProductTable::Describe(nProduct);
        if (std::find(endings.begin(), endings.end(), strEnding) == endings.end()) {
            endings.push_back(strEnding);
        }
    }
    const std::string strLead =
        "its source could be " + strFiles + ", one preset in several products; ";
    if (endings.size() == 1) {
        return strLead + "their endings name one product (" + endings.front() +
               "), so --from cannot choose between them: rename one";
    }
    std::string strEndings;
    for (std::size_t i = 0; i < endings.size(); ++i) {
        strEndings += (i == 0 ? "" : i + 1 == endings.size() ? " or " : ", ") + endings[i];
    }
    return strLead + "--from names the original's product (" + strEndings + ")";
}

void CBatchPlan::CRun::TakeOutCopies(std::vector<const tagPRESET*>& members) {
    if (members.size() < 2) {
        return;
    }
    constexpr std::size_t kNoOne = static_cast<std::size_t>(-1);
    std::vector<std::size_t> copyOf(members.size(), kNoOne);
    for (std::size_t j = 0; j < members.size(); ++j) {
        const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(members[j]->strPath);
        for (std::size_t i = 0; pRow != nullptr && i < members.size() && copyOf[j] == kNoOne; ++i) {
            const CPresetSource& other = *members[i]->pSource;
            if (i == j || other.GetProduct() == pRow->nProduct) {
                continue;
            }
            try {
                if (other.AskVerdict(pRow->nProduct).Converts() &&
                    other.ConvertedDigest(pRow->nProduct, members[j]->strPath) ==
                        members[j]->pSource->GetDigest()) {
                    copyOf[j] = i;
                }
            } catch (const CFailure&) {
                // what cannot be converted made no copy
            }
        }
    }
    std::vector<const tagPRESET*> originals;
    for (std::size_t j = 0; j < members.size(); ++j) {
        if (copyOf[j] == kNoOne || copyOf[copyOf[j]] == j) {
            originals.push_back(members[j]);
        }
    }
    if (originals.empty()) {
        return; // each a copy of another: none can be told for the original
    }
    for (std::size_t j = 0; j < members.size(); ++j) {
        if (copyOf[j] != kNoOne && copyOf[copyOf[j]] != j) {
            m_copies.insert(members[j]->pSource->GetIdentity());
        }
    }
    members = std::move(originals);
}

void CBatchPlan::CRun::DecideOnFileThere(const tagPRESET& preset, const tagPLACE& place,
                                         tagOUTPUT& output, bool& bWrites) const {
    const CPresetSource& source = *preset.pSource;
    const CDigest* pThere = DigestThere(place);
    const COutputRecord::tagENTRY* pEntry = place.pRecorded;
    const bool bOwn =
        pEntry != nullptr && (place.bVouched || (pThere != nullptr && *pThere == pEntry->output));
    const bool bCurrent = bOwn && pEntry->source == source.GetDigest();
    // A file whose bytes are the conversion's is as good as the tool's, whoever wrote it.
    const bool bSame = !bOwn && pThere != nullptr &&
                       source.ConvertedDigest(output.nProduct, place.strPath) == *pThere;
    bWrites = true;
    if ((bCurrent || bSame) && !m_bForce) {
        output.strText = kUpToDate;
        output.bUpToDate = true;
        // The record learns a file it did not name, or a stamp it no longer vouches for, of
        // the output or of its source.
        output.bRecords = !place.bVouched || place.bRestamps;
        output.there = pThere != nullptr ? *pThere : pEntry->output;
        bWrites = false;
    } else if (bOwn && !bCurrent && place.bFromSource) {
        output.bUpdates = true;
    } else if (bOwn && !bCurrent && !m_bForce) {
        output.strText = "presetconv made it from " + place.strMadeFrom +
                         " (--force makes it again from " + preset.strPath + ")";
        bWrites = false;
    } else if (!bOwn && !bSame && m_rules.bReplaceOthers) {
        output.bKeepsOld = true;
    } else if (!bOwn && !bSame) {
        output.strText = std::string(pEntry != nullptr ? "it changed since presetconv made it"
                                                       : "it exists, and presetconv did not make "
                                                         "it") +
                         kKeptBeside;
        bWrites = false;
    }
    if (bWrites) {
        output.nStatus = CBatchPlan::kWritten;
        output.bReplaces = true;
    }
}

std::vector<tagOUTPUT> CBatchPlan::CRun::Decide(std::size_t nPreset, const Locate& locate) {
    const tagPRESET& preset = (*m_pPiece)[nPreset - m_nFirst];
    std::vector<tagOUTPUT> outputs;
    if (preset.pSource == nullptr) {
        return outputs;
    }
    const CPresetSource& source = *preset.pSource;
    const auto sound = m_sounds.find(preset.strSound);
    if (m_copies.count(source.GetIdentity()) != 0) {
        tagOUTPUT copy;
        copy.nProduct = source.GetProduct();
        copy.strPath = preset.strPath;
        copy.bOfTheSound = true;
        copy.bCopy = true;
        // Said of it only where no preset of its sound makes it.
        if (sound == m_sounds.end()) {
            copy.strText = CPresetDescription::CopyText(preset.strMadeFrom);
        }
        outputs.push_back(std::move(copy));
        return outputs;
    }
    const std::vector<int> targets = Targets(preset);
    const bool bOneOfASound = sound->second.size() > 1;
    outputs.reserve(targets.size());
    for (int nProduct : targets) {
        tagOUTPUT output;
        output.nProduct = nProduct;
        CBatchPlan::tagPLACE place = locate(nPreset, *CProductTable::FindByProduct(nProduct));
        const CPathStatus& status = place.status;
        const std::string& strPath = place.strPath;
        // A path the system cannot tell about counts as in the way.
        const bool bInTheWay = status.m_bExists || status.m_bLink || status.m_lOsError != 0;
        const CDigest key(place.strKey);
        const auto found = m_decided.find(key);
        if (found != m_decided.end() && found->second.nFirst != kEarlier &&
            Preset(found->second.nFirst).strSound == preset.strSound) {
            continue; // said for another preset of the sound already
        }
        const bool bIsSource = source.IsSourceFile(status);
        if (bIsSource && bOneOfASound) {
            continue; // another preset of the sound has it as its output
        }
        tagDECISION& decision = DecisionOn(key, nPreset);
        try {
            if (bIsSource) {
                output.strText = "it is the source preset itself";
                output.bSettled = true;
            } else if (IsReadInRun(place, key)) {
                output.strText = "it exists, and this run reads it (--from chooses the sources)";
                // --force replaces no preset the run reads: forced, the run is not up to date;
                // by the record, it is another original, which no run made from this one.
                output.bUpToDate = !m_bForce && !m_rules.bRecorded;
            } else if (const std::vector<const tagPRESET*> candidates =
                           Candidates(preset, nProduct);
                       candidates.size() > 1) {
                output.strText = CandidatesText(candidates);
                output.bOfTheSound = true;
            } else if (const CConversionVerdict verdict = source.AskVerdict(nProduct, strPath);
                       !verdict.Converts()) {
                output.strText = verdict.Describe(source.GetPreset());
                output.bSettled = true;
            } else if (decision.nWriter != kNone) {
                // Claimed by two presets: as much a failure when the first's output is there.
                const std::string strWriter = Preset(decision.nWriter).strPath;
                output.Fail(CFailure(
                    strPath,
                    decision.bWritten ? "converted from " + strWriter +
                                            " in this run already, so not from " + preset.strPath
                                      : "the output of " + strWriter +
                                            " in this run, so not converted from " + preset.strPath,
                    ""));
            } else if (bInTheWay && m_rules.bRecorded && status.m_lOsError == 0) {
                bool bWrites = false;
                DecideOnFileThere(preset, place, output, bWrites);
                decision.nWriter = nPreset;
                decision.bWritten = bWrites;
            } else if (bInTheWay && !m_bForce) {
                output.strText = kUpToDate;
                output.bUpToDate = true;
                decision.nWriter = nPreset;
            } else {
                output.nStatus = CBatchPlan::kWritten;
                output.bReplaces = bInTheWay;
                decision.nWriter = nPreset;
                decision.bWritten = true;
            }
        } catch (const CFailure& failure) {
            output.Fail(failure);
        }
        // The output keeps where it goes and what is there, not the key the run compared.
        output.strPath = std::move(place.strPath);
        output.status = std::move(place.status);
        outputs.push_back(std::move(output));
    }
    return outputs;
}

std::vector<int> CBatchPlan::Targets(const tagPRESET& preset) {
    return preset.bAllTargets ? CProductTable::OthersThan(preset.pSource->GetProduct())
                              : preset.targets;
}

void CBatchPlan::tagOUTPUT::Fail(const CFailure& error) {
    nStatus = kFailed;
    strFailedFile = error.GetFile();
    strText = error.WhatIsWrong();
    bDiskFull = error.IsDiskFull();
    bReadOnly = error.IsReadOnlyMedium();
    bDenied = error.IsAccessDenied();
}

const char* CBatchPlan::tagOUTPUT::Done(bool bDry) const {
    return bUpdates    ? (bDry ? "would be updated" : "updated")
           : bReplaces ? (bDry ? "would be replaced" : "replaced")
                       : (bDry ? "would be written" : "written");
}

std::string CBatchPlan::tagOUTPUT::ReportLine(const std::string& strSource,
                                              const char* lpszDone) const {
    const std::string strWhere = bOfTheSound ? strPath + ": " : strSource + " -> " + strPath + ": ";
    switch (nStatus) {
    case kWritten:
        return strWhere + lpszDone + ", for " + CProductTable::Describe(nProduct);
    case kSkipped:
        return strWhere + "skipped: " + strText;
    case kFailed:
        break;
    }
    return "presetconv: " + strFailedFile + ": " + strText;
}

CBatchPlan::CBatchPlan(const tagRULES& rules, const CDigestSet& keys, Recall recall,
                       IsLater isLater)
    : m_pRun(std::make_unique<CRun>(rules, keys, std::move(recall), std::move(isLater))) {}

CBatchPlan::~CBatchPlan() = default;

void CBatchPlan::DecidePiece(const std::vector<tagPRESET>& piece, std::size_t nFirst,
                             const Locate& locate, const Decided& decided) {
    m_pRun->Begin(piece, nFirst);
    for (std::size_t i = 0; i < piece.size(); ++i) {
        decided(i, m_pRun->Decide(nFirst + i, locate));
    }
}

std::vector<std::vector<CBatchPlan::tagOUTPUT>>
CBatchPlan::Decide(const std::vector<tagPRESET>& presets, const tagRULES& rules,
                   const Locate& locate) {
    CDigestSet keys;
    for (const tagPRESET& preset : presets) {
        keys.emplace(preset.strKey);
    }
    CBatchPlan plan(rules, keys, nullptr, nullptr);
    std::vector<std::vector<tagOUTPUT>> outputs(presets.size());
    plan.DecidePiece(presets, 0, locate, [&outputs](std::size_t i, std::vector<tagOUTPUT> decided) {
        outputs[i] = std::move(decided);
    });
    return outputs;
}

CDigest CBatchPlan::Write(const CPresetSource& source, tagOUTPUT& output, bool bWrite,
                          bool bExplain) {
    CDigest written;
    try {
        if (bWrite) {
            CPathStatus status;
            written = source.WriteConvertedCopy(output.nProduct, output.status, &status);
            output.status = status;
        }
        if (bExplain) {
            output.explanation = source.ExplainConversion(output.nProduct, output.strPath);
        }
        if (!bWrite) {
            source.CheckWriting(output.nProduct, output.status);
        }
    } catch (const CFailure& failure) {
        output.Fail(failure);
    }
    return written;
}
