#pragma once
#include <string>
#include <vector>

// presetconv info, check and explain; each returns the exit status. Info and check take preset
// files and folders, searched as convert searches them.
// The files named, and for each folder named the presets in it and the folders inside it, in
// the order convert takes them; what cannot be searched, or holds none, is said and sets
// nStatus to the failure's. pBelow, when given, takes each file's path below the folder named,
// or its name when it was named itself.
std::vector<std::string> FindPresetFiles(const std::vector<std::string>& inputs, int& nStatus,
                                         std::vector<std::string>* pBelow = nullptr);
int RunInfo(const std::vector<std::string>& inputs, bool bJson);
int RunCheck(const std::vector<std::string>& inputs);

// What presetconv explain is asked: the presets, the products, the form (text, or the JSON
// document), and where the pictures go (none when empty).
struct tagEXPLAIN_OPTIONS {
    std::vector<std::string> inputs;
    std::vector<int> targets;
    bool bAllTargets = false;
    bool bJson = false;
    std::string strPictures;
};
int RunExplain(const tagEXPLAIN_OPTIONS& options);
