#pragma once
#include <string>
#include <vector>

// The MIDI systems a port can be reached through, by the names the command line gives them.
class CMidiApi {
public:
    enum Api { kAlsa, kJack, kWindows };

    // The system's usual API: the Windows one there, ALSA elsewhere.
    static Api Default();
    static const char* Name(Api api);
    // The API of a name; false for a name that is none.
    static bool Find(const std::string& strName, Api& api);
    // Every name, in table order.
    static std::vector<std::string> Names();
};
