#pragma once
#include "preset/Preset.h"

#include <set>
#include <string>
#include <vector>

// Where the presets a unit sends go: one file, or a folder that takes each under its preset's
// name. Nothing a unit sent is dropped for want of a name: a name taken, or one that cannot be
// written, gives another, said where it is.
class CReceivedFiles {
public:
    // What became of one dump.
    struct tagWRITTEN {
        std::string strPath;
        // Why it is not where it was asked to go ("its ending names ..."), or, in a folder, why
        // its name has a number; empty when it went where asked.
        std::string strWhy;
        // Whether it went where asked; a numbered name in a folder counts as where asked.
        bool bAsAsked = true;
    };

    // strOutput a file or a folder that exists; bForce lets a file that is there be replaced,
    // but never one the run wrote itself.
    CReceivedFiles(std::string strOutput, bool bForce);

    bool IntoFolder() const { return m_bIntoFolder; }
    const std::string& GetOutput() const { return m_strOutput; }
    // Before the port is opened: raises CFailure when a dump could not be written where asked
    // (a file there without --force, a folder missing or that cannot be written, a folder at the
    // file's path).
    void Check() const;
    // Writes a dump, whose preset was read from it, whole or not at all. Where it cannot go where
    // asked it goes under another name, beside it or in the system's folder for temporary
    // files. Raises CFailure only when no name at all can be written.
    tagWRITTEN Write(const std::vector<unsigned char>& bytes, const CPreset& preset);

private:
    // The path of copy nCopy (from 2) of a path: "x (2).vxb".
    static std::string NumberedCopy(const std::string& strPath, unsigned nCopy);
    // Whether a path may be written now: no file is there, or one that --force may replace.
    bool IsFree(const std::string& strPath) const;
    // The first of copy 1, 2, ... that is free.
    template <class TName> std::string FirstFree(TName name) const;
    void WriteFile(const std::vector<unsigned char>& bytes, const std::string& strPath);

    std::string m_strOutput;
    bool m_bForce;
    bool m_bIntoFolder;
    std::set<std::string> m_written; // NameKey of each path the run wrote
};
