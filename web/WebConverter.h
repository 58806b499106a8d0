#pragma once
#include <string>
#include <vector>

// What the browser page asks of the converter, each answer a JSON document. Files live in the
// page's in-memory file system: the page puts a preset there, asks, and takes the outputs away.
// The conversion is the command-line tool's: the driver's reading of the source, the preset's
// own verdict on each product, and the library's writer of a converted copy.
class CWebConverter {
public:
    // The tool's description of the preset at strPath (as `presetconv info --json` gives one
    // entry), or {"file", "error"} when it cannot be read.
    static std::string Describe(const std::string& strPath);
    // Converts the preset at strSource to each destination, whose ending names its product:
    // {"error"} when the source cannot be read, else {"outputs": [{"path", "product", "status":
    // "written" | "skipped" | "failed", "text"}]}, the text the reason or the failure.
    static std::string Convert(const std::string& strSource,
                               const std::vector<std::string>& destinations);
    // What converting the preset to nProduct changes, one line per change, as `presetconv
    // explain` tells it: {"lines": [...]}, or {"error"}.
    static std::string Explain(const std::string& strSource, int nProduct);
};
