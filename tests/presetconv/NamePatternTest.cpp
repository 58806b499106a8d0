/*
 * Checks which files a name pattern excludes, first one pattern at a time from a table of rows,
 * then through a list in which one matching pattern is enough.
 */
#include "presetconv/NamePattern.h"

#include <gtest/gtest.h>

namespace {
// Patterns as the shell's globs, never across a '/'; one with a '/' against the path as named.
TEST(NamePatternTest, MatchesAsTheShellsGlobs) {
    const struct {
        // Backslashes are doubled for C++: "\\*.vxa" is the pattern \*.vxa, whose star stands for
        // itself, so it takes *.vxa but not Pad.vxa.
        const char* lpszPattern;
        const char* lpszName;
        const char* lpszPath;
        bool bExcludes;
    } cases[] = {
        {"*.vxa", "Pad.vxa", "lib/Pad.vxa", true},
        {"*.vxa", "Pad.vxb", "lib/Pad.vxb", false},
        {"broken*", "broken 2.vxd", "lib/broken 2.vxd", true},
        {"?ad.vxa", "Pad.vxa", "lib/Pad.vxa", true},
        {"?ad.vxa", "Pad.vxa.bak", "lib/Pad.vxa.bak", false},
        {"[PL]ad.vx?", "Lad.vxc", "x/Lad.vxc", true},
        {"[!P]ad.vxa", "Pad.vxa", "x/Pad.vxa", false},
        {"[^P]ad.vxa", "Bad.vxa", "x/Bad.vxa", true},
        {"[a-c]*", "bank", "lib/bank", true},
        {"[a-c]*", "drums", "lib/drums", false},
        {"[]x]", "]", "]", true},
        {"[unclosed", "[unclosed", "[unclosed", true},
        {"Old", "Old", "lib/Old", true},
        {"old", "Old", "lib/Old", false},
        {"\\*.vxa", "*.vxa", "*.vxa", true},
        {"\\*.vxa", "Pad.vxa", "Pad.vxa", false},
        {"lib/old/*", "x.vxa", "lib/old/x.vxa", true},
        {"lib/old/*", "x.vxa", "./lib/old/x.vxa", true},
        {"lib/*", "x.vxa", "lib/old/x.vxa", false},
        {"lib/*/x.vxa", "x.vxa", "lib/old/x.vxa", true},
        {"*", "anything", "a/b", true},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the message must name the row that
        // failed.
        EXPECT_EQ(c.bExcludes, CNamePattern(c.lpszPattern).Excludes(c.lpszName, c.lpszPath))
            << c.lpszPattern << " on " << c.lpszName << " at " << c.lpszPath;
    }
    const std::vector<CNamePattern> patterns = {CNamePattern("*.bak"), CNamePattern("old")};
    // "*.bak" does not match here; the second pattern alone excludes the name.
    EXPECT_TRUE(CNamePattern::AnyExcludes(patterns, "old", "lib/old"));
    EXPECT_FALSE(CNamePattern::AnyExcludes(patterns, "new", "lib/new"));
}
} // namespace
