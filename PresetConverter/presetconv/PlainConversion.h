#pragma once
#include <string>
#include <vector>

// presetconv SOURCE DEST...: the converter's own job, step by step as its driver takes it, with
// a line for each destination saying what became of it.
class CPlainConversion {
public:
    // Returns the exit status.
    static int Run(const std::string& strSource, const std::vector<std::string>& destinations);
};
