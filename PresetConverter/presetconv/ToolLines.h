#pragma once
#include <string>

// The commands' lines about files and ports, which quote names from outside: shown as the tool
// shows such text (CPresetText::Shown).
class CToolLines {
public:
    // On standard error, after what standard output holds: a failure, or what the run waits for.
    static void Fail(const std::string& strText);
    // On standard output.
    static void Say(const std::string& strLine);
};
