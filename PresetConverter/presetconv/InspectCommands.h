#pragma once
#include <string>
#include <vector>

// presetconv info, check and explain; each returns the exit status. Info and check take preset
// files and folders, searched as convert searches them.
int RunInfo(const std::vector<std::string>& inputs, bool bJson);
int RunCheck(const std::vector<std::string>& inputs);
int RunExplain(const std::string& strSource, const std::vector<int>& targets, bool bAllTargets);
