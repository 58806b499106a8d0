/*
 * Turns the text given for a port into an index in the system's port list. An exact name wins;
 * failing that, the text must occur in exactly one name. Otherwise the error quotes the ports
 * concerned, so that the user can choose.
 */
#include "midi/PortMatch.h"

#include "frontend/PresetText.h"
#include "midi/MidiError.h"

namespace {
std::string QuotedList(const std::vector<std::string>& ports) {
    std::string strList;
    for (const std::string& strPort : ports) {
        strList += (strList.empty() ? "" : ", ") + CPortMatch::Quote(strPort);
    }
    return strList;
}
} // namespace

std::size_t CPortMatch::Find(const std::vector<std::string>& ports, const std::string& strWanted,
                             const char* lpszKind) {
    const std::string strKind = std::string("MIDI ") + lpszKind + " port";
    std::vector<std::size_t> holding;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // Exact equality ends the search even after partial matches: with ports "Synth 2" and
        // "Synth", the text "Synth" first puts index 0 in holding, then returns 1.
        if (ports[i] == strWanted) {
            return i;
        }
        // An empty text is found in every name, so it must not count as a match.
        if (!strWanted.empty() && ports[i].find(strWanted) != std::string::npos) {
            holding.push_back(i);
        }
    }
    if (holding.size() == 1) {
        return holding.front();
    }
    if (holding.empty()) {
        const std::string strThere = ports.empty()
                                         ? "there is no " + strKind
                                         : "the " + strKind + "s are " + QuotedList(ports);
        throw CMidiError("no " + strKind + " is named " + Quote(strWanted) +
                         " or has it in its name; " + strThere);
    }
    std::vector<std::string> candidates;
    for (std::size_t i : holding) {
        candidates.push_back(ports[i]);
    }
    throw CMidiError(Quote(strWanted) + " is in the names of several " + strKind + "s (" +
                     QuotedList(candidates) + "); give more of the name");
}

std::string CPortMatch::Quote(const std::string& strName) {
    return "'" + CPresetText::Shown(strName) + "'";
}
