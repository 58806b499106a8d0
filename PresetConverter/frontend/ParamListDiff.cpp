/*
 * Pairs the parameters of two lists and describes what was kept, moved, changed, dropped or added.
 * The constructor runs three passes over shared tables of partners, each taking only what the
 * earlier ones left unpaired, so their order decides the result. It then gathers m_entries, which
 * the queries read: the parameters before in their order, followed by the added ones.
 */
#include "ParamListDiff.h"

#include "PresetText.h"

#include <algorithm>

namespace {
bool SameParam(const tagPARAM& a, const tagPARAM& b) {
    return a.nValue == b.nValue && a.nSize == b.nSize;
}
} // namespace

// Each parameter before starts out as dropped and without a partner; a pass that pairs it sets
// both directions and the kind together.
CParamListDiff::CParamListDiff(const CParamArray& before, const CParamArray& after)
    : m_before(before), m_after(after), m_toOf(before.GetSize(), kNone),
      m_fromOf(after.GetSize(), kNone), m_kindOfFrom(before.GetSize(), kDropped) {
    MatchCommonRun();
    PairMoves();
    PairChanges();
    for (int i = 0; i < m_before.GetSize(); ++i) {
        m_entries.push_back({m_kindOfFrom[i], i, m_toOf[i]});
    }
    for (int j = 0; j < m_after.GetSize(); ++j) {
        if (m_fromOf[j] == kNone) {
            m_entries.push_back({kAdded, kNone, j});
        }
    }
}

// The longest common subsequence, by dynamic programming over both lists.
void CParamListDiff::MatchCommonRun() {
    const int n = m_before.GetSize();
    const int m = m_after.GetSize();
    // length[i][j] is the longest common subsequence of the tails from i and from j; the extra row
    // and column of zeros stand for empty tails. Filling from the end lets the walk below go
    // forwards and step past whichever side loses nothing. For 1 2 3 against 2 3 4, length[0][0]
    // is 2: the walk skips 1 and keeps 2 and 3.
    std::vector<std::vector<int>> length(n + 1, std::vector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            length[i][j] = SameParam(m_before.GetAt(i), m_after.GetAt(j))
                               ? length[i + 1][j + 1] + 1
                               : std::max(length[i + 1][j], length[i][j + 1]);
        }
    }
    for (int i = 0, j = 0; i < n && j < m;) {
        if (SameParam(m_before.GetAt(i), m_after.GetAt(j))) {
            m_toOf[i] = j;
            m_fromOf[j] = i;
            m_kindOfFrom[i] = kKept;
            ++i;
            ++j;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

// A value that left the common run and reappears elsewhere has moved. Equal values in the same
// stretch between common values cannot be left over, since the run would have taken them.
void CParamListDiff::PairMoves() {
    for (int i = 0; i < m_before.GetSize(); ++i) {
        if (m_toOf[i] != kNone) {
            continue;
        }
        for (int j = 0; j < m_after.GetSize(); ++j) {
            // Testing m_fromOf gives each of several equal values a partner of its own, the
            // leftmost free one. For 1 2 against 2 1 the common run keeps 2, and 1 has moved from
            // 0 to 1.
            if (m_fromOf[j] == kNone && SameParam(m_before.GetAt(i), m_after.GetAt(j))) {
                m_toOf[i] = j;
                m_fromOf[j] = i;
                m_kindOfFrom[i] = kMoved;
                break;
            }
        }
    }
}

// Left-over values in the same stretch between kept values replace one another, in order.
void CParamListDiff::PairChanges() {
    int i = 0;
    int j = 0;
    while (i < m_before.GetSize() || j < m_after.GetSize()) {
        // The stretch ends at the next kept pair.
        int nEndFrom = i;
        while (nEndFrom < m_before.GetSize() && m_kindOfFrom[nEndFrom] != kKept) {
            ++nEndFrom;
        }
        // Kept pairs rise in both lists, so the partner of the kept value that ends the stretch
        // before also ends the stretch after. For 1 2 3 against 1 5 6 3 the middle stretch pairs 2
        // with 5, and 6 is left as added.
        const int nEndTo = nEndFrom < m_before.GetSize() ? m_toOf[nEndFrom] : m_after.GetSize();
        int nTo = j;
        for (int nFrom = i; nFrom < nEndFrom; ++nFrom) {
            if (m_toOf[nFrom] != kNone) {
                continue;
            }
            while (nTo < nEndTo && m_fromOf[nTo] != kNone) {
                ++nTo;
            }
            // No free place is left in this stretch, so the remaining values stay dropped.
            if (nTo == nEndTo) {
                break;
            }
            m_toOf[nFrom] = nTo;
            m_fromOf[nTo] = nFrom;
            m_kindOfFrom[nFrom] = kChanged;
        }
        // Steps over the kept pair; after the last stretch both indices pass the ends of their
        // lists and the loop stops.
        i = nEndFrom + 1;
        j = nEndTo + 1;
    }
}

// A kept value can only shift when some other entry is not kept, so looking at the kinds is
// enough.
bool CParamListDiff::HasChanges() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const tagENTRY& entry) { return entry.nKind != kKept; });
}

// Also true when there are no entries at all, so a caller that means a real replacement must check
// the sizes.
bool CParamListDiff::KeepsNothing() const {
    return std::none_of(m_entries.begin(), m_entries.end(), [](const tagENTRY& entry) {
        return entry.nKind == kKept || entry.nKind == kMoved;
    });
}

std::vector<std::string> CParamListDiff::Describe() const {
    std::vector<std::string> lines;
    for (const tagENTRY& entry : m_entries) {
        const std::string strFrom = "parameter " + std::to_string(entry.nFrom);
        switch (entry.nKind) {
        case kKept:
            break;
        case kMoved:
            lines.push_back(strFrom + " moved to " + std::to_string(entry.nTo) + " (" +
                            CPresetText::Param(m_before.GetAt(entry.nFrom)) + ")");
            break;
        case kChanged:
            lines.push_back(strFrom +
                            (entry.nFrom == entry.nTo ? "" : " now " + std::to_string(entry.nTo)) +
                            ": " + CPresetText::Param(m_before.GetAt(entry.nFrom)) + " -> " +
                            CPresetText::Param(m_after.GetAt(entry.nTo)));
            break;
        case kDropped:
            lines.push_back(strFrom + " dropped (" +
                            CPresetText::Param(m_before.GetAt(entry.nFrom)) + ")");
            break;
        case kAdded:
            lines.push_back("parameter " + std::to_string(entry.nTo) + " added (" +
                            CPresetText::Param(m_after.GetAt(entry.nTo)) + ")");
            break;
        }
    }
    // Then the kept values that shifted, a run shifted by the same amount as one line.
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const tagENTRY& entry = m_entries[k];
        if (entry.nKind != kKept || entry.nFrom == entry.nTo) {
            continue;
        }
        std::size_t nLast = k;
        // For 1 2 3 against 9 1 2 3 this joins three entries into "parameters 0-2 now 1-3", after
        // the line for the added 9.
        while (nLast + 1 < m_entries.size() && m_entries[nLast + 1].nKind == kKept &&
               m_entries[nLast + 1].nFrom == m_entries[nLast].nFrom + 1 &&
               m_entries[nLast + 1].nTo == m_entries[nLast].nTo + 1) {
            ++nLast;
        }
        lines.push_back((nLast == k ? "parameter " : "parameters ") +
                        CPresetText::Range(entry.nFrom, m_entries[nLast].nFrom) + " now " +
                        CPresetText::Range(entry.nTo, m_entries[nLast].nTo));
        k = nLast;
    }
    return lines;
}
