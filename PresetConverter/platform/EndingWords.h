#pragma once
#include <string>

// The line a run says when a signal or the console ends it (Ctrl-C, a kill, the terminal
// closing) in the middle of work that one line can tell the state of: which preset was cut, what
// a unit holds. Set from any thread; said on the standard error stream by the ending, before the
// process ends as the signal ends it.
class CEndingWords {
public:
    // The whole line, as it may reach the terminal; empty: nothing to say.
    static void Set(const std::string& strLine);
    // For the ending alone: writes the line set, if any.
    static void Say();
};
