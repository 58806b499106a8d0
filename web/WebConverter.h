#pragma once
#include <string>

// What the browser page asks of the converter, each answer a JSON document. Files live in the
// page's in-memory file system: the page puts its presets there, under the paths it shows,
// asks, and takes the outputs away. What the page does is the front-end layer's, as the tool
// does it: the same plan of a run, verdicts, writer, descriptions and explanations.
class CWebConverter {
public:
    // The four products, by product ID: [{"id", "extension", "text": "0x57 (.vxb)"}].
    static std::string Products();
    // The converter's version, as `presetconv --version` gives it: "1.0.0".
    static std::string Version();

    // The page's presets for the next plan, in the order the tool would take them: each with
    // the products `presetconv convert --to` takes ("all": every product but the preset's own;
    // empty: none).
    static void PlanClear();
    static void PlanAdd(const std::string& strSource, const std::string& strTargets);
    // The plan of a run over the presets added, each output beside its source as the tool
    // puts it without an output folder: for each preset, {"path", "error"} when it cannot be
    // read; else {"path", "preset": {"name", "product", "modules", "modifiers" (the counts),
    // "warning" (when the file's ending names another product)},
    // "outputs": [{"path", "product", "status": "written" | "skipped" | "failed", "text"}]},
    // "written" for an output to be written (by Write), the text the reason or the failure.
    static std::string Plan();
    // Writes the preset's converted copy for nProduct to strDestination: {"status": "written"
    // | "failed", "text"}, the text "for 0x57 (.vxb)" or the failure.
    static std::string Write(const std::string& strSource, int nProduct,
                             const std::string& strDestination);
    // Forgets what was read of the preset at that path, which the page has just replaced.
    static void Forget(const std::string& strSource);

    // What the preset holds, as `presetconv info` tells it: {"text"}, or {"error"}.
    static std::string Describe(const std::string& strSource);
    // What converting the preset to nProduct changes, one line per change, as `presetconv
    // explain` tells it: {"lines": [...]}, or {"error"}.
    static std::string Explain(const std::string& strSource, int nProduct);
    // The files below strFolder, by their paths from it: [...]. The page keeps none there once
    // it has taken its outputs; the tests look.
    static std::string ListFiles(const std::string& strFolder);
};
