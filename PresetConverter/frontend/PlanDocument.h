#pragma once
#include "Digest.h"
#include "OutputRecord.h"
#include "PresetSource.h"

#include "platform/PathStatus.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The plan of a run over presets named by their paths, each output beside its source as the
// tool puts it without an output folder, as one JSON document: what the page and the C API
// hand out. What is at each output's path, the caller says.
//
// Given the records of the tool's outputs in the presets' folders, the plan follows the tool's
// rules by them: a preset the record names as the tool's copy is no source, an own output whose
// source changed is made again, and a file there that is not the tool's is never replaced. A
// file is the tool's while its bytes are those recorded: the plan has no stamps to vouch for
// them, so it goes by the digest of the bytes the caller read there.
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
    // The digest of the bytes of the file at the path, where the caller read them; null where
    // it did not.
    using DigestThere = std::function<const CDigest*(const std::string& strPath)>;
    // The records of the tool's outputs, by the folder each was found in ("pads", "" for the
    // presets outside any folder); a folder not among them holds none.
    using Records = std::map<std::string, COutputRecord>;

    // For each preset, {"path", "error"} when it cannot be read or its products are not known;
    // else {"path", "preset": {"name", "product", "modules", "modifiers" (the counts), "warning"
    // (when the file's ending names another product)}, "outputs": [{"path", "product", "status":
    // "written" | "skipped" | "failed", "text", "line", "updated" (true, for an output written over
    // the tool's own of a source changed since)}]}, "written" for an output to be written, the
    // text the reason or the failure, the line what the tool reports of it.
    // With pRecords null, every file there counts as an output of its sound, as before the tool
    // kept records.
    static std::string Make(const std::vector<tagENTRY>& entries, const Status& status,
                            const DigestThere& digestThere = nullptr,
                            const Records* pRecords = nullptr);
};
