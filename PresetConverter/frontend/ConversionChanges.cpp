/*
 * Works out what a conversion did by joining the record of its edits with the presets before and
 * after. The constructor does all the work: modules are followed first, then modifiers and their
 * links, then the blocks' bytes are compared. Most results are vectors indexed either by source
 * index or by index after, with kNone where there is no counterpart, so each pass must add exactly
 * one entry per index. The modifier pass reads the module fates to say why a link was cut, which
 * fixes the order of the first two passes. The presets are held by reference and links by pointer,
 * so nothing here owns them.
 */
#include "ConversionChanges.h"

#include "PresetText.h"
#include "ProductTable.h"

#include "platform/CaughtFailure.h"

CConversionChanges::CConversionChanges(const CPreset& source, const CPreset& converted,
                                       const CConversionRecord& record, int nProduct)
    : m_source(source), m_converted(converted), m_nProduct(nProduct) {
    // Has to come before FollowModifiers, since FollowLink looks up m_moduleFates; with that
    // vector still empty, a link cut because its module was removed would be blamed on its
    // parameter.
    FollowModules(record);
    FollowModifiers(record);
    CompareBlocks();
}

const char* CConversionChanges::FateWord(Fate nFate) {
    switch (nFate) {
    case kKept:
        return "kept";
    case kMoved:
        return "moved";
    case kRemoved:
        return "removed";
    case kMerged:
        return "merged";
    // Leaves the switch for the return below it, so the function also ends in a return for a value
    // outside the enum.
    case kSplit:
        break;
    }
    return "split";
}

// lpszNew is handed back as the same pointer, so it must live as long as the caller uses the word;
// the callers pass literals.
const char* CConversionChanges::OriginWord(Origin nOrigin, const char* lpszNew) {
    switch (nOrigin) {
    case kFromKept:
        return "kept";
    case kFromMoved:
        return "moved";
    case kFromMerge:
        return "merged";
    case kFromSplit:
        return "split";
    case kFromNothing:
        break;
    }
    return lpszNew;
}

// The record names the source of each module after, which split from which, and which source
// module went into the place of which.
void CConversionChanges::FollowModules(const CConversionRecord& record) {
    const int nSource = record.GetSourceModuleCount();
    const int nAfter = record.GetModuleCount();
    // This map is filled completely before any merge is looked at, because a merge target may have
    // a higher source index than the module merged into it.
    m_moduleTo.assign(nSource, kNone);
    for (int k = 0; k < nAfter; ++k) {
        const int a = record.GetModuleSource(k);
        if (a != kNone) {
            m_moduleTo[a] = k;
        }
    }
    std::vector<int> mergedInto(nSource, kNone);
    std::vector<std::vector<int>> mergedFrom(nAfter);
    for (int a = 0; a < nSource; ++a) {
        const int b = record.GetMergeTarget(a);
        // A merge target is a source index and is translated to its index after. The merge counts
        // only if a has no place of its own and b still has one; otherwise a ends as removed. With
        // two sources, where source 1 is now module 0 and source 0 was merged into it, m_moduleTo
        // is {kNone, 0}, mergedInto[0] is 0 and mergedFrom[0] is {0}.
        if (m_moduleTo[a] == kNone && b != kNone && m_moduleTo[b] != kNone) {
            mergedInto[a] = m_moduleTo[b];
            mergedFrom[mergedInto[a]].push_back(a);
        }
    }
    std::vector<std::vector<int>> splitInto(nSource);
    for (int k = 0; k < nAfter; ++k) {
        const int a = record.GetModuleSource(k);
        tagORIGIN origin{kFromNothing, {}, kNone};
        if (a != kNone) {
            // A merge takes precedence over kept and moved. In the example above module 0 gets
            // kFromMerge, from {1, 0} and basis 0: it is source 1, but its parameters are compared
            // with those of source 0. With several merged into one module, the lowest source index
            // is the basis.
            origin.nOrigin = !mergedFrom[k].empty() ? kFromMerge : a == k ? kFromKept : kFromMoved;
            origin.from.push_back(a);
            origin.from.insert(origin.from.end(), mergedFrom[k].begin(), mergedFrom[k].end());
            origin.nBasis = mergedFrom[k].empty() ? a : mergedFrom[k].front();
        } else if (record.GetSplitSource(k) != kNone) {
            const int nFrom = record.GetSplitSource(k);
            origin = {kFromSplit, {nFrom}, nFrom};
            splitInto[nFrom].push_back(k);
        }
        m_moduleOrigins.push_back(origin);
        if (origin.nBasis == kNone) {
            // An empty optional holds the place of an inserted module, so that m_paramDiffs stays
            // indexed by k.
            m_paramDiffs.emplace_back();
        } else {
            m_paramDiffs.emplace_back(std::in_place,
                                      m_source.m_modules.GetAt(origin.nBasis)->m_params,
                                      m_converted.m_modules.GetAt(k)->m_params);
        }
    }
    for (int a = 0; a < nSource; ++a) {
        tagFATE fate{kRemoved, {}, std::string()};
        if (m_moduleTo[a] != kNone) {
            fate.nFate = m_moduleTo[a] == a ? kKept : kMoved;
            fate.to.push_back(m_moduleTo[a]);
        } else if (mergedInto[a] != kNone) {
            fate = {kMerged, {mergedInto[a]}, std::string()};
        }
        // Runs after the kept or moved fate is set and replaces its kind while keeping its index
        // first: source 2 still at 2, with a new module 3 made from it, ends as kSplit with to {2,
        // 3}.
        if (!splitInto[a].empty()) {
            fate.nFate = kSplit;
            fate.to.insert(fate.to.end(), splitInto[a].begin(), splitInto[a].end());
        }
        m_moduleFates.push_back(fate);
    }
}

void CConversionChanges::FollowModifiers(const CConversionRecord& record) {
    m_modifierTo.assign(record.GetSourceModifierCount(), kNone);
    for (int k = 0; k < record.GetModifierCount(); ++k) {
        const int j = record.GetModifierSource(k);
        const CModifier& after = *m_converted.m_modifiers.GetAt(k);
        const CModifier* pBefore = j == kNone ? nullptr : m_source.m_modifiers.GetAt(j);
        std::vector<tagLINK> links;
        // Links are paired by position, so the source modifier must hold at least as many links as
        // the one after. A modifier without a source has nothing to pair with, and its links are
        // all kLinkNew.
        for (int l = 0; l < after.m_links.GetSize(); ++l) {
            const tagPARAM_LINK& is = after.m_links.GetAt(l);
            links.push_back(pBefore == nullptr ? tagLINK{kLinkNew, nullptr, &is, std::string()}
                                               : FollowLink(pBefore->m_links.GetAt(l), is));
        }
        m_links.push_back(std::move(links));
        if (j == kNone) {
            m_modifierOrigins.push_back({kFromNothing, {}, kNone});
            continue;
        }
        m_modifierTo[j] = k;
        m_modifierOrigins.push_back({j == k ? kFromKept : kFromMoved, {j}, kNone});
    }
    // Fates need a second pass, because a source modifier is known to be removed only once every
    // modifier after has claimed its source.
    for (int j = 0; j < static_cast<int>(m_modifierTo.size()); ++j) {
        const int k = m_modifierTo[j];
        if (k == kNone) {
            m_modifierFates.push_back(
                {kRemoved, {}, WhyModifierRemoved(*m_source.m_modifiers.GetAt(j))});
        } else {
            m_modifierFates.push_back({k == j ? kKept : kMoved, {k}, std::string()});
        }
    }
}

// The first of its links that cannot follow, when one is why; else the modifier itself.
std::string CConversionChanges::WhyModifierRemoved(const CModifier& modifier) const {
    for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
        const tagPARAM_LINK& link = modifier.m_links.GetAt(l);
        // The try stands inside the loop, so a link whose check throws is passed over and the
        // later links are still tested.
        try {
            if (link.nModule != tagPARAM_LINK::kUnassigned &&
                !m_source.CanConvertLink(link.nModule, link.nParam, m_nProduct)) {
                return "its link " + std::to_string(l) + " to " + CPresetText::LinkTarget(link) +
                       " cannot follow to " + CProductTable::Describe(m_nProduct);
            }
        } catch (...) {
            CaughtFailure()->Delete(); // no better reason to give than the refusal itself
        }
    }
    return "it cannot be converted to " + CProductTable::Describe(m_nProduct);
}

// A link keeps its place in its modifier's list; what it reaches may move, or go.
CConversionChanges::tagLINK CConversionChanges::FollowLink(const tagPARAM_LINK& before,
                                                           const tagPARAM_LINK& after) const {
    tagLINK link{kLinkSame, &before, &after, std::string()};
    if (before.nModule == tagPARAM_LINK::kUnassigned) {
        link.nChange = kLinkUnassigned;
    } else if (after.nModule == tagPARAM_LINK::kUnassigned) {
        link.nChange = kLinkCut;
        // The cast turns a negative index into a very large one, so one comparison guards both
        // ends before the lookup. Only kRemoved counts as gone here; a cut link to a merged module
        // gets the parameter wording.
        const bool bModuleGone = static_cast<std::size_t>(before.nModule) < m_moduleFates.size() &&
                                 m_moduleFates[before.nModule].nFate == kRemoved;
        link.strWhyCut =
            bModuleGone ? "source module " + std::to_string(before.nModule) + " was removed"
                        : "parameter " + std::to_string(before.nParam) + " of source module " +
                              std::to_string(before.nModule) + " does not survive the conversion";
    } else if (before.nModule != after.nModule || before.nParam != after.nParam) {
        link.nChange = kLinkRepointed;
    }
    return link;
}

void CConversionChanges::CompareBlocks() {
    for (int b = 0; b < CPreset::kBlockCount; ++b) {
        // Bytes are paired by position, which says little once a block has grown or shrunk, so
        // such a block adds no entries. The others add theirs in ascending block and byte order.
        if (!BlockKeepsItsSize(b)) {
            continue;
        }
        const CByteArray& was = m_source.m_blocks[b].m_bytes;
        const CByteArray& is = m_converted.m_blocks[b].m_bytes;
        for (int i = 0; i < was.GetSize(); ++i) {
            if (was.GetAt(i) != is.GetAt(i)) {
                m_blockBytes.push_back({b, i, was.GetAt(i), is.GetAt(i)});
            }
        }
    }
}

bool CConversionChanges::BlockKeepsItsSize(int b) const {
    return m_source.m_blocks[b].m_bytes.GetSize() == m_converted.m_blocks[b].m_bytes.GetSize();
}
