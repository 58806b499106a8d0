/*
 * Converts a copy of a preset and tells as lines of text what that changed. The constructor runs
 * it all: the copy fills the record, CConversionChanges is derived from both presets and that
 * record, and each Explain method gathers its lines and hands them to AddSection, which appends
 * them to m_lines. The text therefore comes in a fixed order of modules, modifiers, blocks and
 * product. Items that are gone or new are told first, then shifts of index as ranges, and last the
 * details of those still there, so a mere change of index needs no line of its own there.
 */
#include "ConversionExplanation.h"

#include "ParamListDiff.h"
#include "PresetText.h"
#include "ProductTable.h"

namespace {
constexpr int kNone = CConversionChanges::kNone;
const char* const kIndent = "  ";

// An empty list gives "()", so the text still shows that there are no parameters.
std::string ParamList(const CArray<tagPARAM, tagPARAM>& params) {
    std::string strText;
    for (int i = 0; i < params.GetSize(); ++i) {
        strText += (i == 0 ? "" : " ") + CPresetText::Param(params.GetAt(i));
    }
    return "(" + strText + ")";
}
} // namespace

// Members are built in the order the class declares them, not the order written here. So m_record
// has to be declared ahead of m_copy, which is given its address, and m_copy ahead of m_converted,
// which is taken from it.
CConversionExplanation::CConversionExplanation(const CPreset& preset, int nProduct)
    : m_source(preset), m_copy(preset, nProduct, &m_record), m_converted(m_copy.GetPreset()) {
    (void)m_copy.GetBytes(); // what the writer would refuse, refused before telling
    // Needs the finished copy and a filled record. The object keeps references to both presets, so
    // they must stay in place as long as it is used.
    m_pChanges.reset(new CConversionChanges(m_source, m_converted, m_record, nProduct));
    ExplainModules();
    ExplainModifiers();
    ExplainBlocks();
    // Pushed directly and not through AddSection, so this line is there for every conversion, even
    // one that leaves all the sections unchanged.
    m_lines.push_back("product: " + CProductTable::Describe(m_source.m_nProductId) + " -> " +
                      CProductTable::Describe(m_converted.m_nProductId));
}

void CConversionExplanation::ExplainModules() {
    const CConversionChanges& changes = *m_pChanges;
    std::vector<std::string> lines;
    const std::vector<CConversionChanges::tagFATE>& fates = changes.GetModuleFates();
    for (int a = 0; a < static_cast<int>(fates.size()); ++a) {
        const CConversionChanges::tagFATE& fate = fates[a];
        // Kept, moved and split sources still exist and are told further down, by Shifts and
        // ExplainModule.
        if (fate.nFate != CConversionChanges::kRemoved &&
            fate.nFate != CConversionChanges::kMerged) {
            continue;
        }
        const std::string strSource =
            "source " + CPresetText::Module(a, *m_source.m_modules.GetAt(a));
        // A merged fate holds exactly one index, the module that took it in, so to[0] is valid
        // here; a removed one holds none, and the condition keeps it from being read.
        lines.push_back(strSource + (fate.nFate == CConversionChanges::kRemoved
                                         ? " removed"
                                         : " merged into module " + std::to_string(fate.to[0])));
    }
    const std::vector<CConversionChanges::tagORIGIN>& origins = changes.GetModuleOrigins();
    for (int k = 0; k < static_cast<int>(origins.size()); ++k) {
        const CFxModule& module = *m_converted.m_modules.GetAt(k);
        if (origins[k].nOrigin == CConversionChanges::kFromNothing) {
            lines.push_back(CPresetText::Module(k, module) + " inserted, parameters " +
                            ParamList(module.m_params));
        } else if (origins[k].nOrigin == CConversionChanges::kFromSplit) {
            lines.push_back(CPresetText::Module(k, module) + " split from source module " +
                            std::to_string(origins[k].from[0]) + ", parameters " +
                            ParamList(module.m_params));
            // These lines get one indent here and another in AddSection, which sets them below the
            // line of their module.
            for (const std::string& strLine : changes.GetParamDiff(k)->Describe()) {
                lines.push_back(kIndent + strLine);
            }
        }
    }
    // Covers each source module that has a place of its own at another index, including one that
    // was also split or had another merged into it.
    for (const std::string& strLine : Shifts("source module", changes.GetModulesAfter())) {
        lines.push_back(strLine);
    }
    // A second pass over the same origins, so that changes inside modules come after all
    // insertions, splits and shifts.
    for (int k = 0; k < static_cast<int>(origins.size()); ++k) {
        if (origins[k].nOrigin != CConversionChanges::kFromNothing &&
            origins[k].nOrigin != CConversionChanges::kFromSplit) {
            ExplainModule(k, lines);
        }
    }
    AddSection("modules", lines);
}

// A module that is still there: its type and effect, and its parameters against those it had,
// or against those of the source module merged into it.
void CConversionExplanation::ExplainModule(int k, std::vector<std::string>& lines) const {
    // Relies on the caller leaving out inserted and split modules: from[0], the basis and the diff
    // below all exist for a kept, moved or merged one.
    const CConversionChanges::tagORIGIN& origin = m_pChanges->GetModuleOrigins()[k];
    const int a = origin.from[0];
    const CFxModule& before = *m_source.m_modules.GetAt(a);
    const CFxModule& after = *m_converted.m_modules.GetAt(k);
    const CFxModule& basis = *m_source.m_modules.GetAt(origin.nBasis);
    const CParamListDiff& diff = *m_pChanges->GetParamDiff(k);
    std::vector<std::string> parts;
    if (before.m_nType != after.m_nType) {
        parts.push_back("type " + CPresetText::Type(before.m_nType) + " -> " +
                        CPresetText::Type(after.m_nType));
    }
    if (before.m_nEffectId != after.m_nEffectId) {
        parts.push_back("effect " + std::to_string(before.m_nEffectId) + " -> " +
                        std::to_string(after.m_nEffectId));
    }
    // Differs only after a merge. With from {2, 0} the module is source 2, but its basis is source
    // 0.
    if (origin.nBasis != a) {
        parts.push_back("now holds the parameters of source module " +
                        std::to_string(origin.nBasis));
    }
    // When nothing survives between two lists that both have entries, the lists are shown whole on
    // the module's line, and the diff's own lines are left out below. If either list is empty,
    // this is false and the diff's lines are used instead.
    const bool bReplaced =
        diff.KeepsNothing() && basis.m_params.GetSize() > 0 && after.m_params.GetSize() > 0;
    if (bReplaced) {
        parts.push_back("parameters replaced: " + ParamList(basis.m_params) + " -> " +
                        ParamList(after.m_params));
    }
    // A module that only moved stops here, since Shifts has already told its new index.
    if (parts.empty() && !diff.HasChanges()) {
        return;
    }
    std::string strLine = "module " + std::to_string(k);
    if (a != k) {
        strLine += " (source " + std::to_string(a) + ")";
    }
    strLine += ", type " + CPresetText::Type(after.m_nType);
    // The first part follows a colon and the others a semicolon, as in "module 1 (source 2), type
    // T: effect 10 -> 12; now holds the parameters of source module 0". When only single
    // parameters changed there are no parts, and the line ends after the type.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        strLine += (i == 0 ? ": " : "; ") + parts[i];
    }
    lines.push_back(strLine);
    if (!bReplaced) {
        for (const std::string& strDetail : diff.Describe()) {
            lines.push_back(kIndent + strDetail);
        }
    }
}

void CConversionExplanation::ExplainModifiers() {
    const CConversionChanges& changes = *m_pChanges;
    std::vector<std::string> lines;
    const std::vector<CConversionChanges::tagFATE>& fates = changes.GetModifierFates();
    for (int j = 0; j < static_cast<int>(fates.size()); ++j) {
        if (fates[j].nFate == CConversionChanges::kRemoved) {
            lines.push_back("source " + CPresetText::Modifier(j, *m_source.m_modifiers.GetAt(j)) +
                            " removed: " + fates[j].strWhy);
        }
    }
    const std::vector<CConversionChanges::tagORIGIN>& origins = changes.GetModifierOrigins();
    for (int k = 0; k < static_cast<int>(origins.size()); ++k) {
        if (origins[k].nOrigin != CConversionChanges::kFromNothing) {
            continue;
        }
        const CModifier& modifier = *m_converted.m_modifiers.GetAt(k);
        int nUnassigned = 0;
        for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
            // The comparison adds 1 for an unassigned link and 0 for any other.
            nUnassigned += modifier.m_links.GetAt(l).nModule == tagPARAM_LINK::kUnassigned;
        }
        lines.push_back(CPresetText::Modifier(k, modifier) + " added, parameters " +
                        ParamList(modifier.m_params) + ", " +
                        std::to_string(modifier.m_links.GetSize()) + " links (" +
                        std::to_string(nUnassigned) + " unassigned)");
    }
    // Removed modifiers are kNone in this list, so they break a range and are not told a second
    // time.
    for (const std::string& strLine : Shifts("source modifier", changes.GetModifiersAfter())) {
        lines.push_back(strLine);
    }
    for (int k = 0; k < static_cast<int>(origins.size()); ++k) {
        // Added modifiers were described in full above and have no source, so ExplainModifier
        // could not read their from[0].
        if (origins[k].nOrigin != CConversionChanges::kFromNothing) {
            ExplainModifier(k, lines);
        }
    }
    AddSection("modifiers", lines);
}

// A modifier that is still there keeps its links' places in its list; each link either points
// where it did, was re-pointed, or was cut.
void CConversionExplanation::ExplainModifier(int k, std::vector<std::string>& lines) const {
    const int j = m_pChanges->GetModifierOrigins()[k].from[0];
    std::string strLabel = "modifier " + std::to_string(k);
    if (j != k) {
        strLabel += " (source " + std::to_string(j) + ")";
    }
    const std::vector<CConversionChanges::tagLINK>& links = m_pChanges->GetLinks(k);
    for (int l = 0; l < static_cast<int>(links.size()); ++l) {
        const std::string strLink = strLabel + ": link " + std::to_string(l);
        const CConversionChanges::tagLINK& link = links[l];
        // Links that are the same or stayed unassigned give no line. The two kinds told here come
        // only from FollowLink, which sets pBefore, so it is not null.
        if (link.nChange == CConversionChanges::kLinkCut) {
            lines.push_back(strLink + " cut (was " + CPresetText::LinkTarget(*link.pBefore) + ")");
        } else if (link.nChange == CConversionChanges::kLinkRepointed) {
            lines.push_back(strLink + " re-pointed " + CPresetText::LinkTarget(*link.pBefore) +
                            " -> " + CPresetText::LinkTarget(*link.pAfter));
        }
    }
}

void CConversionExplanation::ExplainBlocks() {
    std::vector<std::string> lines;
    for (int b = 0; b < CPreset::kBlockCount; ++b) {
        const std::string strBlock = "block " + std::to_string(b);
        // Such a block has no byte entries, so the loop below adds nothing and this is its only
        // line.
        if (!m_pChanges->BlockKeepsItsSize(b)) {
            lines.push_back(strBlock + ": " +
                            std::to_string(m_source.m_blocks[b].m_bytes.GetSize()) + " bytes -> " +
                            std::to_string(m_converted.m_blocks[b].m_bytes.GetSize()) + " bytes");
        }
        // The whole list is scanned for each block, which keeps a block's bytes next to its number
        // in the text and in ascending order.
        for (const CConversionChanges::tagBLOCK_BYTE& change : m_pChanges->GetBlockBytes()) {
            if (change.nBlock == b) {
                lines.push_back(strBlock + " byte " + std::to_string(change.nByte) + ": " +
                                std::to_string(change.nBefore) + " -> " +
                                std::to_string(change.nAfter));
            }
        }
    }
    AddSection("blocks", lines);
}

// An empty section still gets a line, such as "blocks: unchanged", so that a reader sees it was
// looked at.
void CConversionExplanation::AddSection(const std::string& strTitle,
                                        const std::vector<std::string>& lines) {
    if (lines.empty()) {
        m_lines.push_back(strTitle + ": unchanged");
        return;
    }
    m_lines.push_back(strTitle + ":");
    for (const std::string& strLine : lines) {
        m_lines.push_back(kIndent + strLine);
    }
}

// Joins neighbours that moved by the same distance into one line. For {0, kNone, 1, 2, 5}, index 0
// stayed and 1 is gone; 2 and 3 both moved by -1 and share a line as now 1 to 2; 4 moved by +1 and
// gets a line of its own.
std::vector<std::string> CConversionExplanation::Shifts(const std::string& strNoun,
                                                        const std::vector<int>& newIndexOf) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(newIndexOf.size());
    for (int i = 0; i < n; ++i) {
        if (newIndexOf[i] == kNone || newIndexOf[i] == i) {
            continue;
        }
        int nLast = i;
        // Each next index is compared with the first one's distance. The bound is tested before
        // the element is read, and kNone is ruled out before the subtraction, where it would pass
        // for an index.
        while (nLast + 1 < n && newIndexOf[nLast + 1] != kNone &&
               newIndexOf[nLast + 1] - (nLast + 1) == newIndexOf[i] - i) {
            ++nLast;
        }
        lines.push_back(strNoun + (nLast == i ? " " : "s ") + CPresetText::Range(i, nLast) +
                        " now " + CPresetText::Range(newIndexOf[i], newIndexOf[nLast]));
        // Goes on behind the run; the loop's own increment steps to the first index not yet told.
        i = nLast;
    }
    return lines;
}
