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
    // Raises the refusal when the preset does not convert to nProduct.
    void RequireConverts(int nProduct) const;
    // The bytes of the preset file that the converter writes for nProduct.
    std::vector<std::uint8_t> Convert(int nProduct) const;
    // The explanation's lines, each ended by a newline.
    std::string Explain(int nProduct) const;

private:
    const CPreset& GetPreset() const { return m_source.GetPreset(); }
    const std::string& GetName() const { return m_source.GetPath(); }

    CPresetSource m_source;
};
