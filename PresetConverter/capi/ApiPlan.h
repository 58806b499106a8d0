#pragma once
#include "frontend/PresetSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The plan behind a handle of the C API: a run over presets given by their names and bytes,
// each output beside its source, decided as the tool decides it for those files. The plan
// touches no file system: the names it knows are its presets and the other files the caller
// says are there.
class CApiPlan {
public:
    // Reads the preset; one that cannot be read is planned as such.
    void Add(const std::string& strName, const void* pBytes, std::size_t nSize,
             const std::string& strProducts);
    void AddExisting(const std::string& strName);
    // The plan's document, as CPlanDocument makes it.
    std::string Decide() const;

private:
    struct tagPRESET {
        std::string strName;
        std::unique_ptr<CPresetSource> pSource; // null when it could not be read
        std::string strError;
        std::string strProducts;
    };
    // The status a query would give of that name: a file there when a preset or another file
    // has it, each its own file.
    CPathStatus StatusOf(const std::string& strName) const;

    std::vector<tagPRESET> m_presets;
    // By name, what StatusOf asks for every output: each preset's index, and each other
    // file's index on its volume (the first of a name given twice).
    std::unordered_map<std::string, std::size_t> m_presetIndex;
    std::unordered_map<std::string, ULONGLONG> m_existing;
};
