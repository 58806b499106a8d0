#pragma once
#include <string>

// What the browser page asks of the converter, each answer a JSON document. Files live in the
// page's in-memory file system: the page puts a preset there, asks, and takes the outputs away.
// The conversion is the command-line tool's: the driver's reading of the source, the preset's
// own verdict on each product, and the library's writer of a converted copy.
class CWebConverter {
public:
    // The four products, by product ID: [{"id", "extension", "text": "0x57 (.vxb)"}].
    static std::string Products();
    // The converter's version, as `presetconv --version` gives it: "1.0.0".
    static std::string Version();
    // Reads the preset at strSource once and converts it to the products strTargets names as
    // `presetconv convert --to` takes them ("all": every product but the preset's own), each
    // output strOutputStem with the product's extension. {"error"} when the source cannot be
    // read; else {"preset": {"name", "product", "modules", "modifiers"} (the counts), "outputs":
    // [{"path", "product", "status": "written" | "skipped" | "failed", "text"}]}, the text the
    // reason or the failure.
    static std::string Convert(const std::string& strSource, const std::string& strOutputStem,
                               const std::string& strTargets);
    // What the preset holds, as `presetconv info` tells it: {"text"}, or {"error"}.
    static std::string Describe(const std::string& strSource);
    // What converting the preset to nProduct changes, one line per change, as `presetconv
    // explain` tells it: {"lines": [...]}, or {"error"}.
    static std::string Explain(const std::string& strSource, int nProduct);
    // The files below strFolder, by their paths from it: [...]. The page keeps none there once
    // it has taken its outputs; the tests look.
    static std::string ListFiles(const std::string& strFolder);
};
