#include "PresetSearch.h"

#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"
#include "platform/ToolHost.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

CPresetSearch::tagRESULT CPresetSearch::Find(const fs::path& folder, const fs::path& skip,
                                             const std::function<bool(const fs::path&)>& takes) {
    tagRESULT result;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            if (!skip.empty() && fs::equivalent(it->path(), skip, ignored)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file(ignored) &&
            CProductTable::FindByEnding(TextOf(it->path().filename())) != nullptr &&
            (!takes || takes(it->path()))) {
            result.files.push_back({it->path(), it->is_symlink(ignored) || ignored});
        }
    }
    if (error) {
        result.failures.push_back(
            CToolError(TextOf(folder), "the folder cannot be searched", error.message()).what());
    }
    std::sort(result.files.begin(), result.files.end(),
              [](const tagFOUND& a, const tagFOUND& b) { return a.file < b.file; });
    return result;
}
