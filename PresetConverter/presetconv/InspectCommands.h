#pragma once
#include <string>
#include <vector>

// presetconv info, check and explain; each returns the exit status.
int RunInfo(const std::vector<std::string>& files, bool bJson);
int RunCheck(const std::vector<std::string>& files);
int RunExplain(const std::string& strSource, const std::vector<int>& targets, bool bAllTargets);
