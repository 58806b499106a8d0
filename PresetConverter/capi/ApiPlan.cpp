#include "ApiPlan.h"

#include "frontend/PlanDocument.h"
#include "frontend/ToolError.h"

#include <algorithm>

namespace {
// The volumes that tell the presets' files from the other files the caller names; a file's
// index is its place among them, from 1.
constexpr ULONGLONG kPresetVolume = 1;
constexpr ULONGLONG kOtherVolume = 2;
} // namespace

void CApiPlan::Add(const std::string& strName, const void* pBytes, std::size_t nSize,
                   const std::string& strProducts) {
    auto pSource = std::make_unique<CPresetSource>(strName);
    tagPRESET preset;
    preset.strName = strName;
    preset.strProducts = strProducts;
    try {
        pSource->Load(static_cast<const BYTE*>(pBytes), nSize,
                      CFileIdentity{kPresetVolume, m_presets.size() + 1});
        preset.pSource = std::move(pSource);
    } catch (const CToolError& error) {
        preset.strError = error.WhatIsWrong();
    }
    m_presets.push_back(std::move(preset));
}

void CApiPlan::AddExisting(const std::string& strName) {
    m_existing.push_back(strName);
}

CPathStatus CApiPlan::StatusOf(const std::string& strName) const {
    CPathStatus status;
    status.m_strPath = strName.c_str();
    status.m_strFinalPath = status.m_strPath;
    const auto preset = std::find_if(m_presets.begin(), m_presets.end(),
                                     [&](const tagPRESET& p) { return p.strName == strName; });
    const auto other = std::find(m_existing.begin(), m_existing.end(), strName);
    if (preset != m_presets.end()) {
        status.m_identity = {kPresetVolume, static_cast<ULONGLONG>(preset - m_presets.begin()) + 1};
    } else if (other != m_existing.end()) {
        status.m_identity = {kOtherVolume, static_cast<ULONGLONG>(other - m_existing.begin()) + 1};
    }
    status.m_bExists = preset != m_presets.end() || other != m_existing.end();
    return status;
}

std::string CApiPlan::Decide() const {
    std::vector<CPlanDocument::tagENTRY> entries;
    entries.reserve(m_presets.size());
    for (const tagPRESET& preset : m_presets) {
        entries.push_back(
            {preset.strName, preset.pSource.get(), preset.strError, preset.strProducts});
    }
    return CPlanDocument::Make(entries,
                               [&](const std::string& strName) { return StatusOf(strName); });
}
