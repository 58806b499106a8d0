#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The entries of one folder as the system lists them, with what the listing itself tells of
// each, so that a search of a tree asks for a file's status only where a link makes it need to.
class CFolderListing {
public:
    struct tagENTRY {
        std::filesystem::path name; // the entry's name: a folder of many holds its path once
        bool bLink = false;         // a link, whatever it leads to, which the listing leaves
        bool bFolder = false;       // a folder, not by a link
        bool bFile = false;         // a regular file, not by a link
    };

    // The folder's entries in the order the system gives them. False, with the system's reason,
    // when the folder cannot be read; the entries listed before a failure are kept.
    static bool Read(const std::filesystem::path& folder, std::vector<tagENTRY>& entries,
                     std::string& strReason);
};
