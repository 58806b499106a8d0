#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// How the tool's commands search a folder for presets: every file whose name the layer takes for
// a preset's (CPresetNames), in the folder and the folders inside it, in name order; what macOS
// leaves beside its copies is counted, not searched. Links are followed, to
// folders and to files; a folder is searched once however many ways lead to it, so that a loop
// of links ends, and a file reached by a link and by its own path is taken once. A folder that
// cannot be read is said and the search goes on with the others.
class CPresetSearch {
public:
    // A file found, by its folder and its name: a library of many files holds each folder's
    // path once.
    struct tagFOUND {
        std::size_t nFolder; // of the result's folders
        std::filesystem::path::string_type strName;
        bool bMaybeLink; // otherwise its canonical path is its folder's and its name
    };
    struct tagRESULT {
        std::vector<std::filesystem::path> folders; // as reached, links kept in the path
        std::vector<tagFOUND> files;                // in the order of their paths
        std::vector<std::string> failures; // what could not be searched, in the tool's words
        std::vector<std::string> skips;    // links not followed, and why: "PATH: skipped: ..."
        int nMacFiles = 0;                 // AppleDouble files of presets' names, passed over
        int nMacFolders = 0;               // __MACOSX folders, not searched

        std::filesystem::path FileOf(const tagFOUND& file) const {
            return folders[file.nFolder] / file.strName;
        }
    };

    // The files that takes accepts by their paths (every one when it is empty), in the folders
    // inside that enters accepts (every one when it is empty); the folder skip, when it lies
    // inside, is not searched.
    static tagRESULT
    Find(const std::filesystem::path& folder, const std::filesystem::path& skip,
         const std::function<bool(const std::filesystem::path&)>& takes,
         const std::function<bool(const std::filesystem::path&)>& enters = nullptr);
};
