#pragma once
#include "frontend/PresetSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The preset behind a handle of the C API: read once from the bytes of a preset file, and never
// changed after. Every failure is raised as CApiFailure, with the code and the text that
// ConvertPreset gives the same failure, and told as the tool tells it.
class CApiPreset {
public:
    // Reads the preset as the converter reads a preset file; strName stands for the file.
    CApiPreset(const void* pBytes, std::size_t nSize, std::string strName);
    CApiPreset(const CApiPreset&) = delete;
    CApiPreset& operator=(const CApiPreset&) = delete;

    int GetProduct() const { return GetPreset().m_nProductId; }
    // As `presetconv info` tells it.
    std::string DescribeText() const;
    // The document `presetconv info --json` gives for the preset's file, on one line.
    std::string DescribeJson() const;
    // Raises what Convert would raise for nProduct: the refusal when the rules do not convert
    // the preset, the failure to make or build its copy; the copy is let go.
    void RequireConverts(int nProduct) const;
    // The bytes of the preset file that the converter writes for nProduct.
    std::vector<std::uint8_t> Convert(int nProduct) const;
    // What converting to nProduct changes, in the form of presetconv.h (text: the explanation's
    // lines, each ended by a newline; JSON; SVG); raises the rules' refusal.
    std::string Explain(int nProduct, int nForm) const;

private:
    const CPreset& GetPreset() const { return m_source.GetPreset(); }
    const std::string& GetName() const { return m_source.GetPath(); }
    // Raises the refusal when the rules do not convert the preset to nProduct.
    void RequireRulesConvert(int nProduct) const;
    // Runs the work of converting a copy to nProduct; its failure told as the tool tells a
    // conversion that failed.
    template <class TWork> auto ConvertingCopy(int nProduct, TWork work) const -> decltype(work());

    CPresetSource m_source;
};
