#pragma once
#include <string>
#include <vector>

// What presetconv convert is asked to do.
struct tagBATCH_OPTIONS {
    std::vector<std::string> inputs; // files and folders
    std::vector<int> targets;        // products, when not all of them
    bool bAllTargets = false;        // every product but the source's own
    std::vector<int> sources;        // --from: the products read as sources; empty: all
    std::string strOutputDir;        // empty: beside each source
    int nJobs = 1;
    bool bForce = false;
    bool bReplaceOthers = false; // files presetconv did not make too, each kept beside as NAME~
    bool bDryRun = false;
    bool bExplain = false;
    bool bQuiet = false;
    std::string strFilesFrom; // a list of more files and folders; "-": standard input
    bool bNull = false;       // its names end with a NUL byte, not a line's end
    std::string strBase;      // what listed names keep their folders relative to (default: .)
    std::vector<std::string> excludes; // --exclude: the patterns of what is left out
};
