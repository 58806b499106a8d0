/*
 * Decides whether a file or folder is left out by a glob pattern. The constructor brings the
 * pattern into a comparable form and notes whether it holds a '/'; Excludes picks the name or the
 * normalised path accordingly, brings it into the same form and hands both to a recursive matcher,
 * which reads bracket sets through InSet.
 */
#include "NamePattern.h"

#include "platform/ToolHost.h"

#include <algorithm>
#include <filesystem>

namespace {
constexpr char kSeparator = '/';
constexpr char kAny = '*';
constexpr char kOne = '?';
constexpr char kSetStart = '[';
constexpr char kSetEnd = ']';
constexpr char kRange = '-';
constexpr char kNotShell = '!';
constexpr char kNotRegex = '^';
// True where '/' is the system's separator. Elsewhere a backslash separates names and so cannot
// quote.
constexpr bool kBackslashQuotes = std::filesystem::path::preferred_separator ==
                                  static_cast<std::filesystem::path::value_type>('/');
constexpr char kQuote = '\\';

// Text with the system's separators as '/', in the form in which names compare.
std::string Comparable(const std::string& strText) {
    std::string strKey = NameKey(strText);
    // Here "lib\x.vxa" becomes "lib/x.vxa", so the matcher has a single separator to deal with.
    if (!kBackslashQuotes) {
        std::replace(strKey.begin(), strKey.end(), kQuote, kSeparator);
    }
    return strKey;
}

// Whether the set at pattern[p] (after its '[') takes c; p moves past its ']'. A set without
// its ']' is the character '[' itself, which the caller sees by a false nEnd.
bool InSet(const std::string& pattern, std::size_t& p, char c, bool& bWhole) {
    std::size_t i = p;
    const bool bNegated =
        i < pattern.size() && (pattern[i] == kNotShell || pattern[i] == kNotRegex);
    i += bNegated ? 1 : 0;
    bool bIn = false;
    // A ']' in first place is a member and does not end the set: "[]a]" takes ']' or 'a'.
    for (bool bFirst = true; i < pattern.size() && (bFirst || pattern[i] != kSetEnd);
         bFirst = false) {
        char cLow = pattern[i++];
        if (kBackslashQuotes && cLow == kQuote && i < pattern.size()) {
            cLow = pattern[i++];
        }
        char cHigh = cLow;
        // A '-' just before the closing ']' is an ordinary member, so "[a-]" takes 'a' or '-'.
        if (i + 1 < pattern.size() && pattern[i] == kRange && pattern[i + 1] != kSetEnd) {
            cHigh = pattern[i + 1];
            i += 2;
        }
        bIn = bIn || (c >= cLow && c <= cHigh);
    }
    bWhole = i < pattern.size();
    // Without a closing ']' p stays put, and the caller goes on right after the '['.
    if (bWhole) {
        p = i + 1;
    }
    // For "[!a-c]" and 'd', bIn is false and bNegated true, so the set takes it.
    return bIn != bNegated;
}

// Matches the rest of the pattern from p against the rest of the text from t; both must be used up
// together.
bool Matches(const std::string& pattern, std::size_t p, const std::string& text, std::size_t t) {
    while (p < pattern.size()) {
        const char cPattern = pattern[p];
        if (cPattern == kAny) {
            // Any run, the shortest first, within one name.
            for (std::size_t u = t;; ++u) {
                if (Matches(pattern, p + 1, text, u)) {
                    return true;
                }
                // Tested after the recursive try, so '*' may also stand for nothing, or stop right
                // before a '/'.
                if (u == text.size() || text[u] == kSeparator) {
                    return false;
                }
            }
        }
        if (t == text.size()) {
            return false;
        }
        if (cPattern == kOne) {
            if (text[t] == kSeparator) {
                return false;
            }
            ++p;
        } else if (cPattern == kSetStart) {
            std::size_t q = p + 1;
            bool bWhole = false;
            const bool bIn = InSet(pattern, q, text[t], bWhole);
            // An unclosed '[' stands for itself: "[ab" matches the name "[ab".
            if (!bWhole) {
                if (text[t] != kSetStart) {
                    return false;
                }
                ++p;
            } else if (!bIn || text[t] == kSeparator) {
                return false;
            } else {
                p = q;
            }
        } else {
            char cLiteral = cPattern;
            if (kBackslashQuotes && cPattern == kQuote && p + 1 < pattern.size()) {
                cLiteral = pattern[++p];
            }
            if (text[t] != cLiteral) {
                return false;
            }
            ++p;
        }
        ++t;
    }
    // Text left over is a mismatch: "lib" does not match "lib2".
    return t == text.size();
}
} // namespace

// m_bPath is computed from m_strPattern, which therefore has to stay declared before it in the
// class.
CNamePattern::CNamePattern(const std::string& strPattern)
    : m_strPattern(Comparable(strPattern)),
      m_bPath(m_strPattern.find(kSeparator) != std::string::npos) {}

bool CNamePattern::Excludes(const std::string& strName, const std::string& strPath) const {
    // A path as named, without "./" or "a/../" in it: "./lib/x.vxa" is "lib/x.vxa".
    const std::string strText = m_bPath ? TextOf(PathOf(strPath).lexically_normal()) : strName;
    return Matches(m_strPattern, 0, Comparable(strText), 0);
}

bool CNamePattern::AnyExcludes(const std::vector<CNamePattern>& patterns,
                               const std::string& strName, const std::string& strPath) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const CNamePattern& pattern) {
        return pattern.Excludes(strName, strPath);
    });
}
