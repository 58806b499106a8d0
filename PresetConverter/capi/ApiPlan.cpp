/*
 * Collects presets and other named files from memory, then hands them to CPlanDocument to decide
 * the plan. Add, AddExisting and AddRecord fill the lists and maps; Decide passes these on with
 * two lookups by name, one for a file's status and one for its digest. Whatever the plan should
 * take into account must therefore be added before Decide is called.
 */
#include "ApiPlan.h"

#include "frontend/Failure.h"
#include "frontend/PlanDocument.h"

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
        // Reached only when Load succeeded; after a CFailure pSource stays null and strError says
        // why, and the preset is still listed.
        preset.pSource = std::move(pSource);
    } catch (const CFailure& error) {
        preset.strError = error.WhatIsWrong();
    }
    // Runs before push_back, so the size is this preset's zero-based index; emplace keeps the
    // first preset of a repeated name.
    m_presetIndex.emplace(strName, m_presets.size());
    m_presets.push_back(std::move(preset));
}

void CApiPlan::AddExisting(const std::string& strName, const void* pBytes, std::size_t nSize) {
    // A repeated name adds nothing, so the next new name still gets an unused index.
    m_existing.emplace(strName, m_existing.size() + 1);
    if (pBytes != nullptr) {
        m_existingBytes.emplace(strName, CDigest(pBytes, nSize));
    }
}

std::string CApiPlan::AddRecord(const std::string& strFolder, const char* pText,
                                std::size_t nSize) {
    m_bRecorded = true;
    COutputRecord& record = m_records[strFolder];
    // Drops what an earlier call stored for the same folder.
    record = COutputRecord();
    // No stamp is ever compared, so the time it was written matters to nothing.
    if (pText == nullptr || record.Read(std::string(pText, nSize), 0) == COutputRecord::kRead) {
        return std::string();
    }
    const std::string strFile =
        (strFolder.empty() ? std::string() : strFolder + "/") + COutputRecord::kFileName;
    return "presetconv: " + record.Warning(strFile);
}

CPathStatus CApiPlan::StatusOf(const std::string& strName) const {
    CPathStatus status;
    status.m_strPath = strName.c_str();
    status.m_strFinalPath = status.m_strPath;
    const auto preset = m_presetIndex.find(strName);
    const auto other = m_existing.find(strName);
    if (preset != m_presetIndex.end()) {
        // The stored index counts from 0, the identity from 1: the first preset, stored as 0, gets
        // 1 as in Add.
        status.m_identity = {kPresetVolume, static_cast<ULONGLONG>(preset->second) + 1};
    } else if (other != m_existing.end()) {
        status.m_identity = {kOtherVolume, other->second};
    }
    status.m_bExists = preset != m_presetIndex.end() || other != m_existing.end();
    return status;
}

std::string CApiPlan::Decide() const {
    std::vector<CPlanDocument::tagENTRY> entries;
    entries.reserve(m_presets.size());
    for (const tagPRESET& preset : m_presets) {
        // The entries borrow each source; m_presets keeps ownership.
        entries.push_back(
            {preset.strName, preset.pSource.get(), preset.strError, preset.strProducts});
    }
    return CPlanDocument::Make(
        entries, [&](const std::string& strName) { return StatusOf(strName); },
        [&](const std::string& strName) -> const CDigest* {
            const auto found = m_existingBytes.find(strName);
            return found != m_existingBytes.end() ? &found->second : nullptr;
        },
        m_bRecorded ? &m_records : nullptr);
}
