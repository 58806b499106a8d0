#include "platform/FolderListing.h"

#include <system_error>

namespace fs = std::filesystem;

bool CFolderListing::Read(const fs::path& folder, std::vector<tagENTRY>& entries,
                          std::string& strReason) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        tagENTRY entry;
        entry.name = it->path().filename();
        std::error_code ignored; // an entry gone since it was listed is neither
        // The listing's own kind of each entry: no status query but for a link's target.
        entry.bLink = it->is_symlink(ignored);
        if (!entry.bLink) {
            entry.bFolder = it->is_directory(ignored);
            entry.bFile = it->is_regular_file(ignored);
        }
        entries.push_back(std::move(entry));
    }
    if (error) {
        strReason = error.message();
        return false;
    }
    return true;
}
