#pragma once
#include "PresetSource.h"

#include "platform/PathStatus.h"

#include <functional>
#include <string>
#include <vector>

// The plan of a run over presets named by their paths, each output beside its source as the
// tool puts it without an output folder, as one JSON document: what the page and the C API
// hand out. What is at each output's path, the caller says.
class CPlanDocument {
public:
    // A preset of the run: its path, its source (null when it could not be read, strError then
    // saying why), and the products `presetconv convert --to` takes ("all": every product but
    // the preset's own; empty: none).
    struct tagENTRY {
        std::string strPath;
        const CPresetSource* pSource = nullptr;
        std::string strError;
        std::string strTargets;
    };
    // What a status query finds at the path.
    using Status = std::function<CPathStatus(const std::string& strPath)>;

    // For each preset, {"path", "error"} when it cannot be read or its products are not known;
    // else {"path", "preset": {"name", "product", "modules", "modifiers" (the counts), "warning"
    // (when the file's ending names another product)}, "outputs": [{"path", "product", "status":
    // "written" | "skipped" | "failed", "text", "line"}]}, "written" for an output to be written,
    // the text the reason or the failure, the line what the tool reports of it.
    static std::string Make(const std::vector<tagENTRY>& entries, const Status& status);
};
