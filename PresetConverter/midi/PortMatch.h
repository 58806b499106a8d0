#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Which of a system's ports a name on the command line means.
class CPortMatch {
public:
    // The index of the port named strWanted, or else of the one port whose name holds it; a
    // name counts as the system gives it and as the tool shows it (so that a name shown
    // escaped can be typed back), and in another letter case only when it matches in none in
    // its own.
    // lpszKind ("input", "output") words the failure. Raises CMidiError when no port or more
    // than one matches, naming the ports there are.
    static std::size_t Find(const std::vector<std::string>& ports, const std::string& strWanted,
                            const char* lpszKind);
    // A port's name in quotes, for a text that is shown where it is written out, as the tool
    // shows text from outside: names come from the devices.
    static std::string Quote(const std::string& strName);
};
