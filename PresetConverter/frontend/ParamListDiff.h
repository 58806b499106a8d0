#pragma once
#include "platform/Array.h"
#include "preset/Param.h"

#include <string>
#include <vector>

// How one parameter list became another, from the two lists alone: the longest run of values
// (with their widths) that both keep in order, values that reappear elsewhere (moved), values
// replaced in the same place (changed), and the rest dropped or added.
class CParamListDiff {
public:
    using CParamArray = CArray<tagPARAM, tagPARAM>;

    enum Kind { kKept, kMoved, kChanged, kDropped, kAdded };
    static constexpr int kNone = -1;

    struct tagENTRY {
        Kind nKind;
        int nFrom; // index in the list before, or kNone for an added value
        int nTo;   // index in the list after, or kNone for a dropped value
    };

    CParamListDiff(const CParamArray& before, const CParamArray& after);

    const std::vector<tagENTRY>& GetEntries() const { return m_entries; }
    // Whether any value changed, went, came or moved; kept values that merely shift with the
    // others do not count.
    bool HasChanges() const;
    // Whether the lists have no value in common (in place or shifted).
    bool KeepsNothing() const;
    // One line per change, and one per run of kept values that shifted together:
    // "parameter 0: 9 -> 12", "parameter 3 dropped (17)", "parameter 6 added (0)",
    // "parameter 3 moved to 6 (17)"; then "parameters 4-5 now 3-4" for kept values that shifted.
    std::vector<std::string> Describe() const;

private:
    void MatchCommonRun();
    void PairMoves();
    void PairChanges();

    const CParamArray& m_before;
    const CParamArray& m_after;
    std::vector<int> m_toOf;   // for each index before: where it went, or kNone
    std::vector<int> m_fromOf; // for each index after: where it came from, or kNone
    std::vector<Kind> m_kindOfFrom;
    std::vector<tagENTRY> m_entries;
};
