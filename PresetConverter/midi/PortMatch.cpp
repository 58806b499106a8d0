/*
 * Turns a typed port name into an index by running up to four tests in turn over the whole list,
 * from strict to loose. Matching applies a test to both forms of each port's name and gathers the
 * indexes that pass. A looser test runs only when the stricter ones found nothing, so the first
 * one with a result ends the search, in an index or in an error. The index is a position in the
 * caller's list and means nothing once that list is read anew.
 */
#include "midi/PortMatch.h"

#include "frontend/PresetText.h"
#include "midi/MidiError.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {
std::string QuotedList(const std::vector<std::string>& ports) {
    std::string strList;
    for (const std::string& strPort : ports) {
        strList += (strList.empty() ? "" : ", ") + CPortMatch::Quote(strPort);
    }
    return strList;
}

std::string Lower(std::string strText) {
    // std::tolower is undefined for negative values other than EOF, so each byte goes in as
    // unsigned char.
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strText;
}

using Test = std::function<bool(const std::string& strName, const std::string& strWanted)>;

// The ports whose name, as the system gives it or as the tool shows it, passes the test.
std::vector<std::size_t> Matching(const std::vector<std::string>& ports,
                                  const std::string& strWanted, const Test& test) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // One test joined by "or", so a port that passes in both forms is still found once and
        // does not look like two.
        if (test(ports[i], strWanted) || test(CPresetText::Shown(ports[i]), strWanted)) {
            found.push_back(i);
        }
    }
    return found;
}
} // namespace

std::size_t CPortMatch::Find(const std::vector<std::string>& ports, const std::string& strWanted,
                             const char* lpszKind) {
    const std::string strKind = std::string("MIDI ") + lpszKind + " port";
    const auto same = [](const std::string& strName, const std::string& strWanted) {
        return strName == strWanted;
    };
    const auto holds = [](const std::string& strName, const std::string& strWanted) {
        // An empty text is found in any string, so without the first check an empty name would
        // match each port.
        return !strWanted.empty() && strName.find(strWanted) != std::string::npos;
    };
    // From the surest match to the loosest: the name, then a part of it; each in its own letter
    // case before any other. The first that finds ports decides; the name itself, the first
    // port of that name.
    const Test tests[] = {
        same,
        holds,
        [&](const std::string& strName, const std::string& strWanted) {
            return same(Lower(strName), Lower(strWanted));
        },
        [&](const std::string& strName, const std::string& strWanted) {
            return holds(Lower(strName), Lower(strWanted));
        },
    };
    for (const Test& test : tests) {
        const std::vector<std::size_t> found = Matching(ports, strWanted, test);
        // With ports "Synth" and "Synth 2", "synth" fails the first two tests and gets index 0
        // from the third, while "Syn" passes the second for both and raises the error below.
        if (found.size() == 1 || (!found.empty() && &test == &tests[0])) {
            return found.front();
        }
        if (!found.empty()) {
            std::vector<std::string> candidates;
            for (std::size_t i : found) {
                candidates.push_back(ports[i]);
            }
            throw CMidiError(Quote(strWanted) + " is in the names of several " + strKind + "s (" +
                             QuotedList(candidates) + "); give more of the name");
        }
    }
    const std::string strThere =
        ports.empty() ? "there is no " + strKind : "the " + strKind + "s are " + QuotedList(ports);
    throw CMidiError("no " + strKind + " is named " + Quote(strWanted) +
                     " or has it in its name; " + strThere);
}

std::string CPortMatch::Quote(const std::string& strName) {
    return "'" + strName + "'";
}
