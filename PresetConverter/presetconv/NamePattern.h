#pragma once
#include <string>
#include <vector>

// The patterns of --exclude, as the shell's globs: '*' any run of characters, '?' any one, and
// '[...]' one of a set ('a-z' a range, '!' or '^' first for any but those), none of them
// across a '/'; on POSIX a backslash takes the character after it as it is. A pattern without a
// '/' is matched against each name (of a file or a folder), one with a '/' against the path as
// it was named or found, with '/' between its names. Where names ignore case, so do patterns.
class CNamePattern {
public:
    explicit CNamePattern(const std::string& strPattern);

    // Whether the file or folder of that name, at that path, is left out.
    bool Excludes(const std::string& strName, const std::string& strPath) const;
    // Whether any of the patterns leaves it out.
    static bool AnyExcludes(const std::vector<CNamePattern>& patterns, const std::string& strName,
                            const std::string& strPath);

private:
    std::string m_strPattern;
    bool m_bPath; // holds a '/': matched against the whole path
};
