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
    // Every API and every name, in table order.
    static std::vector<Api> All();
    static std::vector<std::string> Names();
    // "alsa, jack".
    static std::string NameList(const std::vector<Api>& apis);
    // What it means when the API's system cannot be used: "no JACK server can be reached".
    static const char* Unreachable(Api api);
    // The name this program's clients take in the API's system: "presetconv", and in JACK
    // "presetconv-" and the process's number.
    static std::string ClientName(Api api);
};
