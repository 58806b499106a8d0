#pragma once
#include "frontend/Digest.h"
#include "frontend/PlanDocument.h"
#include "frontend/PresetSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The plan behind a handle of the C API: a run over presets given by their names and bytes,
// each output beside its source, decided as the tool decides it for those files. The plan
// touches no file system: the names it knows are its presets and the other files the caller
// says are there, and the records of the tool's outputs it is given, by which it decides as the
// tool does in a folder it wrote into.
class CApiPlan {
public:
    // Reads the preset; one that cannot be read is planned as such.
    void Add(const std::string& strName, const void* pBytes, std::size_t nSize,
             const std::string& strProducts);
    // A file other than the presets at the name; with pBytes, holding those nSize bytes, which
    // tell by a record whether it is the tool's output.
    void AddExisting(const std::string& strName, const void* pBytes = nullptr,
                     std::size_t nSize = 0);
    // The record of the tool's outputs in the folder, from the text of its file, or none there
    // (pText null); from then on the plan decides by records, as the tool does. A record that
    // cannot be used is taken for none: the line the tool reports of it, or empty.
    std::string AddRecord(const std::string& strFolder, const char* pText, std::size_t nSize);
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
    std::unordered_map<std::string, CDigest> m_existingBytes; // of the others given with them
    CPlanDocument::Records m_records;
    bool m_bRecorded = false;
};
