#pragma once
#include "ConversionChanges.h"
#include "ConvertedCopy.h"

#include "conversion/ConversionRecord.h"
#include "preset/Preset.h"

#include <memory>
#include <string>
#include <vector>

// What converting a preset to a product does to it, told from the preset before and after: a
// copy is converted, and the conversion's edits write into a record, as they make them, where
// each module and modifier of the result comes from. Modules and modifiers still there moved or
// changed in place; those gone were removed, or merged into another; those that were not there
// before were inserted, or split from a source module. The copy is the writer's
// (CConvertedCopy), its file built in memory, so that a copy that cannot be written is not
// explained. What it tells is read from the conversion's changes, which its document and its
// picture show too.
class CConversionExplanation {
public:
    // Raises what the conversion, or building the converted copy's messages, raises.
    CConversionExplanation(const CPreset& preset, int nProduct);
    CConversionExplanation(const CConversionExplanation&) = delete;
    CConversionExplanation& operator=(const CConversionExplanation&) = delete;

    // Section headings at the left, one line per change below them.
    const std::vector<std::string>& GetLines() const { return m_lines; }
    const CConversionChanges& GetChanges() const { return *m_pChanges; }

private:
    void ExplainModules();
    void ExplainModule(int k, std::vector<std::string>& lines) const;
    void ExplainModifiers();
    void ExplainModifier(int k, std::vector<std::string>& lines) const;
    void ExplainBlocks();
    void AddSection(const std::string& strTitle, const std::vector<std::string>& lines);
    // "source modules 5-10 now 6-11": runs of survivors that moved together.
    static std::vector<std::string> Shifts(const std::string& strNoun,
                                           const std::vector<int>& newIndexOf);

    const CPreset& m_source;
    CConversionRecord m_record;
    CConvertedCopy m_copy; // written into m_record as it is made
    const CPreset& m_converted;
    std::unique_ptr<CConversionChanges> m_pChanges;
    std::vector<std::string> m_lines;
};
