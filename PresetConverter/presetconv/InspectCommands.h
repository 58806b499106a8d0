#pragma once
#include <string>
#include <vector>

// presetconv info, check and explain; each returns the exit status. Info and check take preset
// files and folders, searched as convert searches them.
// The files named, and for each folder named the presets in it and the folders inside it, in
// the order convert takes them; what cannot be searched, or holds none, is said and sets
// nStatus to the failure's.
std::vector<std::string> FindPresetFiles(const std::vector<std::string>& inputs, int& nStatus);
int RunInfo(const std::vector<std::string>& inputs, bool bJson);
int RunCheck(const std::vector<std::string>& inputs);
int RunExplain(const std::string& strSource, const std::vector<int>& targets, bool bAllTargets);
