#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// How a run of presetconv convert spells its paths: as it compares them (absolute, links
// resolved, each folder's found once), as a folder's record names them, and in the letter case
// that a file of the folder already has.
class CPathSpelling {
public:
    // A path as this run compares paths: absolute, without "." and "..", links resolved as
    // far as the path exists; its name key (NameKey) is what the run's maps hold.
    static std::string Canonical(const std::filesystem::path& path);
    // The canonical path of a folder, found once per folder; asked on one thread.
    const std::string& CanonicalFolder(const std::filesystem::path& folder);
    // A path's last name, after its last separator.
    static std::string NameOf(const std::string& strPath);
    // The folder of a source as the record of a folder names it, relative to the folder: empty
    // for the folder itself, otherwise with a '/' after it.
    static std::string FolderAsRecorded(const std::string& strSourceFolder,
                                        const std::string& strFolder);
    // Takes for the path, which names no file, the name of a file in its folder that differs
    // from its own in letter case alone, when there is one; whether it did. Each folder is
    // listed once, by Listed, which the threads may ask at once.
    bool Respell(std::string& strPath);

private:
    // The names in the folder of a path, and the path's own name.
    using Spellings = std::map<std::string, std::vector<std::string>>;
    const Spellings& Listed(const std::string& strPath, std::string& strName);

    std::map<std::string, std::string> m_canonicalFolders;
    // For each output folder, the names of its entries by their lower-case form, in name order.
    std::map<std::string, Spellings> m_folderNames;
    std::mutex m_folderNamesMutex;
};
