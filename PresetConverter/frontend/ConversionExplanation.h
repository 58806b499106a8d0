#pragma once
#include "preset/Preset.h"

#include <string>
#include <vector>

// What converting a preset to a product does to it, told from the preset before and after: a
// copy is converted, and its modules and modifiers are followed through the conversion by the
// conversion's own rules: the index that the pair of products sends each module to (the one a
// link to it follows), and the modifiers that convert. Modules and modifiers still there moved
// or changed in place; those gone were removed, or merged into another; those that were not
// there before were inserted, or split from a source module.
class CConversionExplanation {
public:
    // Raises what the conversion raises.
    CConversionExplanation(const CPreset& preset, int nProduct);
    CConversionExplanation(const CConversionExplanation&) = delete;
    CConversionExplanation& operator=(const CConversionExplanation&) = delete;

    // Section headings at the left, one line per change below them.
    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    void FollowModules();
    void FollowModifiers();

    void ExplainModules();
    void ExplainModule(int a, int k, const std::vector<int>& mergedFrom,
                       std::vector<std::string>& lines) const;
    void ExplainModifiers();
    void ExplainModifier(int j, int k, std::vector<std::string>& lines) const;
    void ExplainBlocks();
    void AddSection(const std::string& strTitle, const std::vector<std::string>& lines);
    // "source modules 5-10 now 6-11": runs of survivors that moved together.
    static std::vector<std::string> Shifts(const std::string& strNoun,
                                           const std::vector<int>& newIndexOf);

    const CPreset& m_source;
    int m_nProduct;
    CPreset m_converted;
    std::vector<int> m_landing;      // for each source module: where the rule sends it, or kGone
    std::vector<int> m_moduleTo;     // for each source module: its index after, or kGone
    std::vector<int> m_moduleFrom;   // for each module after: its source index, or kGone
    std::vector<int> m_modifierTo;   // the same for modifiers
    std::vector<int> m_modifierFrom; //
    std::vector<std::string> m_lines;
};
