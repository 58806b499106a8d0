#include "ConversionExplanation.h"

#include "ParamListDiff.h"
#include "PresetText.h"
#include "ProductTable.h"

#include "conversion/ProductPair.h"
#include "platform/CaughtFailure.h"

#include <algorithm>

namespace {
constexpr int kGone = -1;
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

// The longest run of sources, in their order, whose new indices rise too: the modules that the
// conversion's edits (which insert and remove, and never reorder) leave in their places.
std::vector<bool> InOrder(const std::vector<int>& newIndexOf) {
    const int n = static_cast<int>(newIndexOf.size());
    std::vector<int> length(n, 0);
    std::vector<int> previous(n, kGone);
    int nBest = kGone;
    for (int a = 0; a < n; ++a) {
        if (newIndexOf[a] == kGone) {
            continue;
        }
        length[a] = 1;
        for (int b = 0; b < a; ++b) {
            if (newIndexOf[b] != kGone && newIndexOf[b] < newIndexOf[a] &&
                length[b] + 1 > length[a]) {
                length[a] = length[b] + 1;
                previous[a] = b;
            }
        }
        if (nBest == kGone || length[a] > length[nBest]) {
            nBest = a;
        }
    }
    std::vector<bool> inOrder(n, false);
    for (int a = nBest; a != kGone; a = previous[a]) {
        inOrder[a] = true;
    }
    return inOrder;
}
} // namespace

CConversionExplanation::CConversionExplanation(const CPreset& preset, int nProduct)
    : m_source(preset), m_nProduct(nProduct), m_converted(preset) {
    m_converted.Convert(nProduct);
    FollowModules();
    FollowModifiers();
    ExplainModules();
    ExplainModifiers();
    ExplainBlocks();
    m_lines.push_back("product: " + CProductTable::Describe(m_source.m_nProductId) + " -> " +
                      CProductTable::Describe(m_converted.m_nProductId));
}

// Where the pair's rule sends each source module, the index a link to it follows: the modules
// it sends in order stay (moved with the edits); one it sends onto a module that stays is merged
// into it; one it sends elsewhere keeps its place where the others leave a gap for it, and its
// parameters go to a module split from it. A module the rule sends nowhere is removed, and a
// module no source comes to was inserted.
void CConversionExplanation::FollowModules() {
    const CProductPair& pair = CProductPair::For(m_source.m_nProductId, m_nProduct);
    const int nBefore = m_source.m_modules.GetSize();
    const int nAfter = m_converted.m_modules.GetSize();
    m_landing.assign(nBefore, kGone);
    for (int a = 0; a < nBefore; ++a) {
        const int k = pair.NewModuleIndex(m_source, a);
        m_landing[a] = k >= 0 && k < nAfter ? k : kGone;
    }
    const std::vector<bool> inOrder = InOrder(m_landing);
    m_moduleTo.assign(nBefore, kGone);
    m_moduleFrom.assign(nAfter, kGone);
    for (int a = 0; a < nBefore; ++a) {
        if (inOrder[a]) {
            m_moduleTo[a] = m_landing[a];
            m_moduleFrom[m_landing[a]] = a;
        }
    }
    // An outlier whose landing no module in order takes keeps its own place: the gap that the
    // modules in order leave at its distance from the one before it, where no rule sends any.
    for (int a = 0; a < nBefore; ++a) {
        if (inOrder[a] || m_landing[a] == kGone || m_moduleFrom[m_landing[a]] != kGone) {
            continue;
        }
        int nPrevious = a - 1;
        while (nPrevious >= 0 && m_moduleTo[nPrevious] == kGone) {
            --nPrevious;
        }
        const int nPlace = nPrevious < 0 ? a : m_moduleTo[nPrevious] + (a - nPrevious);
        if (nPlace < nAfter && m_moduleFrom[nPlace] == kGone &&
            std::find(m_landing.begin(), m_landing.end(), nPlace) == m_landing.end()) {
            m_moduleTo[a] = nPlace;
            m_moduleFrom[nPlace] = a;
        }
    }
}

// The conversion keeps, in their order, the modifiers that convert, and removes the others;
// the pair's edits only add new ones after them.
void CConversionExplanation::FollowModifiers() {
    m_modifierTo.assign(m_source.m_modifiers.GetSize(), kGone);
    m_modifierFrom.assign(m_converted.m_modifiers.GetSize(), kGone);
    int k = 0;
    for (int j = 0; j < m_source.m_modifiers.GetSize(); ++j) {
        if (m_source.m_modifiers.GetAt(j)->CanConvert(m_nProduct) &&
            k < m_converted.m_modifiers.GetSize()) {
            m_modifierTo[j] = k;
            m_modifierFrom[k] = j;
            ++k;
        }
    }
}

void CConversionExplanation::ExplainModules() {
    std::vector<std::string> lines;
    const int nAfter = m_converted.m_modules.GetSize();
    std::vector<std::vector<int>> mergedFrom(nAfter);
    std::vector<std::vector<int>> splitFrom(nAfter);
    for (int a = 0; a < static_cast<int>(m_moduleTo.size()); ++a) {
        const int k = m_landing[a];
        if (k == kGone || k == m_moduleTo[a]) {
            continue;
        }
        if (m_moduleTo[a] == kGone && m_moduleFrom[k] != kGone) {
            mergedFrom[k].push_back(a);
        } else if (m_moduleFrom[k] == kGone) {
            splitFrom[k].push_back(a);
        }
    }
    for (int a = 0; a < static_cast<int>(m_moduleTo.size()); ++a) {
        if (m_moduleTo[a] != kGone) {
            continue;
        }
        const std::string strSource =
            "source " + CPresetText::Module(a, *m_source.m_modules.GetAt(a));
        std::string strInto;
        for (int k = 0; k < nAfter; ++k) {
            if (std::find(mergedFrom[k].begin(), mergedFrom[k].end(), a) != mergedFrom[k].end()) {
                strInto += (strInto.empty() ? "" : ", ") + std::to_string(k);
            }
        }
        lines.push_back(strSource +
                        (strInto.empty() ? " removed" : " merged into module " + strInto));
    }
    for (int k = 0; k < nAfter; ++k) {
        if (m_moduleFrom[k] != kGone) {
            continue;
        }
        const CFxModule& module = *m_converted.m_modules.GetAt(k);
        if (splitFrom[k].empty()) {
            lines.push_back(CPresetText::Module(k, module) + " inserted, parameters " +
                            ParamList(module.m_params));
            continue;
        }
        const int a = splitFrom[k].front();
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
        if (m_moduleFrom[k] != kGone) {
            ExplainModule(m_moduleFrom[k], k, mergedFrom[k], lines);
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
        if (m_modifierTo[j] != kGone) {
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
    for (int k = 0; k < static_cast<int>(m_modifierFrom.size()); ++k) {
        if (m_modifierFrom[k] != kGone) {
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
    for (int k = 0; k < static_cast<int>(m_modifierFrom.size()); ++k) {
        if (m_modifierFrom[k] != kGone) {
            ExplainModifier(m_modifierFrom[k], k, lines);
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
        if (newIndexOf[i] == kGone || newIndexOf[i] == i) {
            continue;
        }
        int nLast = i;
        while (nLast + 1 < n && newIndexOf[nLast + 1] != kGone &&
               newIndexOf[nLast + 1] - (nLast + 1) == newIndexOf[i] - i) {
            ++nLast;
        }
        lines.push_back(strNoun + (nLast == i ? " " : "s ") + CPresetText::Range(i, nLast) +
                        " now " + CPresetText::Range(newIndexOf[i], newIndexOf[nLast]));
        i = nLast;
    }
    return lines;
}
