#include "ConversionExplanation.h"

#include "ParamListDiff.h"
#include "PresetText.h"
#include "ProductTable.h"

#include "platform/CaughtFailure.h"

namespace {
constexpr int kNone = CConversionRecord::kNone;
const char* const kIndent = "  ";

std::string ParamList(const CArray<tagPARAM, tagPARAM>& params) {
    std::string strText;
    for (int i = 0; i < params.GetSize(); ++i) {
        strText += (i == 0 ? "" : " ") + CPresetText::Param(params.GetAt(i));
    }
    return "(" + strText + ")";
}

bool SameLink(const tagPARAM_LINK& a, const tagPARAM_LINK& b) {
    return a.nModule == b.nModule && a.nParam == b.nParam && a.value1.nValue == b.value1.nValue &&
           a.value1.nSize == b.value1.nSize && a.value2.nValue == b.value2.nValue &&
           a.value2.nSize == b.value2.nSize;
}
} // namespace

CConversionExplanation::CConversionExplanation(const CPreset& preset, int nProduct)
    : m_source(preset), m_nProduct(nProduct), m_copy(preset, nProduct, &m_record),
      m_converted(m_copy.GetPreset()) {
    (void)m_copy.GetBytes(); // what the writer would refuse, refused before telling
    FollowRecord();
    ExplainModules();
    ExplainModifiers();
    ExplainBlocks();
    m_lines.push_back("product: " + CProductTable::Describe(m_source.m_nProductId) + " -> " +
                      CProductTable::Describe(m_converted.m_nProductId));
}

// Where each source module and modifier that stays ends: the record names the source of each
// one after.
void CConversionExplanation::FollowRecord() {
    m_moduleTo.assign(m_record.GetSourceModuleCount(), kNone);
    for (int k = 0; k < m_record.GetModuleCount(); ++k) {
        const int a = m_record.GetModuleSource(k);
        if (a != kNone) {
            m_moduleTo[a] = k;
        }
    }
    m_modifierTo.assign(m_record.GetSourceModifierCount(), kNone);
    for (int k = 0; k < m_record.GetModifierCount(); ++k) {
        const int j = m_record.GetModifierSource(k);
        if (j != kNone) {
            m_modifierTo[j] = k;
        }
    }
}

void CConversionExplanation::ExplainModules() {
    std::vector<std::string> lines;
    const int nAfter = m_record.GetModuleCount();
    // For each source module gone: the module after that it was merged into, or kNone.
    std::vector<int> mergedInto(m_moduleTo.size(), kNone);
    std::vector<std::vector<int>> mergedFrom(nAfter);
    for (int a = 0; a < static_cast<int>(m_moduleTo.size()); ++a) {
        const int b = m_record.GetMergeTarget(a);
        if (m_moduleTo[a] == kNone && b != kNone && m_moduleTo[b] != kNone) {
            mergedInto[a] = m_moduleTo[b];
            mergedFrom[mergedInto[a]].push_back(a);
        }
    }
    for (int a = 0; a < static_cast<int>(m_moduleTo.size()); ++a) {
        if (m_moduleTo[a] != kNone) {
            continue;
        }
        const std::string strSource =
            "source " + CPresetText::Module(a, *m_source.m_modules.GetAt(a));
        lines.push_back(strSource + (mergedInto[a] == kNone
                                         ? " removed"
                                         : " merged into module " + std::to_string(mergedInto[a])));
    }
    for (int k = 0; k < nAfter; ++k) {
        if (m_record.GetModuleSource(k) != kNone) {
            continue;
        }
        const CFxModule& module = *m_converted.m_modules.GetAt(k);
        const int a = m_record.GetSplitSource(k);
        if (a == kNone) {
            lines.push_back(CPresetText::Module(k, module) + " inserted, parameters " +
                            ParamList(module.m_params));
            continue;
        }
        lines.push_back(CPresetText::Module(k, module) + " split from source module " +
                        std::to_string(a) + ", parameters " + ParamList(module.m_params));
        const CParamListDiff diff(m_source.m_modules.GetAt(a)->m_params, module.m_params);
        for (const std::string& strLine : diff.Describe()) {
            lines.push_back(kIndent + strLine);
        }
    }
    for (const std::string& strLine : Shifts("source module", m_moduleTo)) {
        lines.push_back(strLine);
    }
    for (int k = 0; k < nAfter; ++k) {
        const int a = m_record.GetModuleSource(k);
        if (a != kNone) {
            ExplainModule(a, k, mergedFrom[k], lines);
        }
    }
    AddSection("modules", lines);
}

// A module that is still there: its type and effect, and its parameters against those it had,
// or against those of the source module merged into it.
void CConversionExplanation::ExplainModule(int a, int k, const std::vector<int>& mergedFrom,
                                           std::vector<std::string>& lines) const {
    const CFxModule& before = *m_source.m_modules.GetAt(a);
    const CFxModule& after = *m_converted.m_modules.GetAt(k);
    const int nBasis = mergedFrom.empty() ? a : mergedFrom.front();
    const CFxModule& basis = *m_source.m_modules.GetAt(nBasis);
    const CParamListDiff diff(basis.m_params, after.m_params);
    std::vector<std::string> parts;
    if (before.m_nType != after.m_nType) {
        parts.push_back("type " + CPresetText::Type(before.m_nType) + " -> " +
                        CPresetText::Type(after.m_nType));
    }
    if (before.m_nEffectId != after.m_nEffectId) {
        parts.push_back("effect " + std::to_string(before.m_nEffectId) + " -> " +
                        std::to_string(after.m_nEffectId));
    }
    if (nBasis != a) {
        parts.push_back("now holds the parameters of source module " + std::to_string(nBasis));
    }
    const bool bReplaced =
        diff.KeepsNothing() && basis.m_params.GetSize() > 0 && after.m_params.GetSize() > 0;
    if (bReplaced) {
        parts.push_back("parameters replaced: " + ParamList(basis.m_params) + " -> " +
                        ParamList(after.m_params));
    }
    if (parts.empty() && !diff.HasChanges()) {
        return;
    }
    std::string strLine = "module " + std::to_string(k);
    if (a != k) {
        strLine += " (source " + std::to_string(a) + ")";
    }
    strLine += ", type " + CPresetText::Type(after.m_nType);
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
    std::vector<std::string> lines;
    for (int j = 0; j < static_cast<int>(m_modifierTo.size()); ++j) {
        if (m_modifierTo[j] != kNone) {
            continue;
        }
        const CModifier& modifier = *m_source.m_modifiers.GetAt(j);
        std::string strWhy = "it cannot be converted to " + CProductTable::Describe(m_nProduct);
        for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
            const tagPARAM_LINK& link = modifier.m_links.GetAt(l);
            try {
                if (link.nModule != tagPARAM_LINK::kUnassigned &&
                    !m_source.CanConvertLink(link.nModule, link.nParam, m_nProduct)) {
                    strWhy = "its link " + std::to_string(l) + " to " +
                             CPresetText::LinkTarget(link) + " cannot follow to " +
                             CProductTable::Describe(m_nProduct);
                    break;
                }
            } catch (...) {
                CaughtFailure()->Delete(); // no better reason to give than the refusal itself
            }
        }
        lines.push_back("source " + CPresetText::Modifier(j, modifier) + " removed: " + strWhy);
    }
    for (int k = 0; k < m_record.GetModifierCount(); ++k) {
        if (m_record.GetModifierSource(k) != kNone) {
            continue;
        }
        const CModifier& modifier = *m_converted.m_modifiers.GetAt(k);
        int nUnassigned = 0;
        for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
            nUnassigned += modifier.m_links.GetAt(l).nModule == tagPARAM_LINK::kUnassigned;
        }
        lines.push_back(CPresetText::Modifier(k, modifier) + " added, parameters " +
                        ParamList(modifier.m_params) + ", " +
                        std::to_string(modifier.m_links.GetSize()) + " links (" +
                        std::to_string(nUnassigned) + " unassigned)");
    }
    for (const std::string& strLine : Shifts("source modifier", m_modifierTo)) {
        lines.push_back(strLine);
    }
    for (int k = 0; k < m_record.GetModifierCount(); ++k) {
        const int j = m_record.GetModifierSource(k);
        if (j != kNone) {
            ExplainModifier(j, k, lines);
        }
    }
    AddSection("modifiers", lines);
}

// A modifier that is still there keeps its links' places in its list; each link either points
// where it did, was re-pointed, or was cut.
void CConversionExplanation::ExplainModifier(int j, int k, std::vector<std::string>& lines) const {
    const CModifier& before = *m_source.m_modifiers.GetAt(j);
    const CModifier& after = *m_converted.m_modifiers.GetAt(k);
    std::string strLabel = "modifier " + std::to_string(k);
    if (j != k) {
        strLabel += " (source " + std::to_string(j) + ")";
    }
    for (int l = 0; l < after.m_links.GetSize(); ++l) {
        const tagPARAM_LINK& was = before.m_links.GetAt(l);
        const tagPARAM_LINK& is = after.m_links.GetAt(l);
        if (SameLink(was, is)) {
            continue;
        }
        const std::string strLink = strLabel + ": link " + std::to_string(l);
        if (is.nModule == tagPARAM_LINK::kUnassigned) {
            lines.push_back(strLink + " cut (was " + CPresetText::LinkTarget(was) + ")");
        } else {
            lines.push_back(strLink + " re-pointed " + CPresetText::LinkTarget(was) + " -> " +
                            CPresetText::LinkTarget(is));
        }
    }
}

void CConversionExplanation::ExplainBlocks() {
    std::vector<std::string> lines;
    for (int b = 0; b < CPreset::kBlockCount; ++b) {
        const CByteArray& was = m_source.m_blocks[b].m_bytes;
        const CByteArray& is = m_converted.m_blocks[b].m_bytes;
        const std::string strBlock = "block " + std::to_string(b);
        if (was.GetSize() != is.GetSize()) {
            lines.push_back(strBlock + ": " + std::to_string(was.GetSize()) + " bytes -> " +
                            std::to_string(is.GetSize()) + " bytes");
            continue;
        }
        for (int i = 0; i < was.GetSize(); ++i) {
            if (was.GetAt(i) != is.GetAt(i)) {
                lines.push_back(strBlock + " byte " + std::to_string(i) + ": " +
                                std::to_string(was.GetAt(i)) + " -> " +
                                std::to_string(is.GetAt(i)));
            }
        }
    }
    AddSection("blocks", lines);
}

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

std::vector<std::string> CConversionExplanation::Shifts(const std::string& strNoun,
                                                        const std::vector<int>& newIndexOf) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(newIndexOf.size());
    for (int i = 0; i < n; ++i) {
        if (newIndexOf[i] == kNone || newIndexOf[i] == i) {
            continue;
        }
        int nLast = i;
        while (nLast + 1 < n && newIndexOf[nLast + 1] != kNone &&
               newIndexOf[nLast + 1] - (nLast + 1) == newIndexOf[i] - i) {
            ++nLast;
        }
        lines.push_back(strNoun + (nLast == i ? " " : "s ") + CPresetText::Range(i, nLast) +
                        " now " + CPresetText::Range(newIndexOf[i], newIndexOf[nLast]));
        i = nLast;
    }
    return lines;
}
