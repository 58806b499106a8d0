/*
 * Sends preset files to a MIDI output port in two passes: ReadOutgoing loads, checks and cuts the
 * files into messages kept in m_outgoing, and only when none has failed does Run open the port.
 * Run paces the messages by a time point that carries over from one file to the next, so the pause
 * also holds between files. WhereItStopped words the same two counters, file and messages sent,
 * for both early ends: the ending line set ahead of each wait, and the error for a lost
 * connection.
 */
#include "PresetSending.h"

#include "EndingLine.h"
#include "ExitStatus.h"
#include "InspectCommands.h"
#include "ToolLines.h"

#include "frontend/Failure.h"
#include "frontend/MidiDataCheck.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/WireMessages.h"
#include "midi/MidiError.h"
#include "midi/MidiLibraries.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiSystem.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using Message = std::vector<unsigned char>;

constexpr long long kMidiBitsPerSecond = 31250;
constexpr long long kBitsPerMidiByte = 10;
constexpr long long kMicrosecondsPerSecond = 1000000;
} // namespace

// Multiplies before it divides, so that nothing is rounded away early: 1 byte gives 1 * 10 *
// 1000000 / 31250 = 320 microseconds, and 100 bytes give 32000.
std::chrono::microseconds CPresetSending::WireTime(std::size_t nBytes) {
    return std::chrono::microseconds(static_cast<long long>(nBytes) * kBitsPerMidiByte *
                                     kMicrosecondsPerSecond / kMidiBitsPerSecond);
}

CPresetSending::CPresetSending(tagOPTIONS options) : m_options(std::move(options)) {}

bool CPresetSending::ReadOutgoing() {
    int nStatus = kExitSuccess;
    // A search that ends with another status than success already makes the result false, but the
    // files it did return are still read, so that one run tells their faults too.
    const std::vector<std::string> files = FindPresetFiles(m_options.inputs, nStatus);
    bool bAllValid = nStatus == kExitSuccess;
    // A limit of 0 means none: the loop over the lengths below then does not run.
    const std::size_t nLongest = CMidiLibraries::LongestMessage(m_options.api);
    for (const std::string& strFile : files) {
        CPresetSource source(strFile);
        std::vector<BYTE> bytes;
        try {
            bytes = source.LoadBytes(); // what is sent is what was checked
        } catch (const CFailure& error) {
            CToolLines::Fail(error.what());
            bAllValid = false;
            continue;
        }
        const std::string strNoMidi = CMidiDataCheck::WhyNot(bytes);
        if (!strNoMidi.empty()) {
            CToolLines::Fail(strFile + ": " + strNoMidi);
            bAllValid = false;
            continue;
        }
        std::vector<Message> messages = CWireMessages::Cut(bytes);
        bool bFits = true;
        for (std::size_t i = 0; i < messages.size() && nLongest > 0; ++i) {
            // One message over the limit rejects the whole file, since a preset sent in part is of
            // no use; the number told counts from 1.
            if (messages[i].size() > nLongest) {
                CToolLines::Fail(strFile + ": message " + std::to_string(i + 1) + " of " +
                                 std::to_string(messages.size()) + " is " +
                                 std::to_string(messages[i].size()) + " bytes long, and the " +
                                 CMidiApi::Name(m_options.api) + " MIDI API passes at most " +
                                 std::to_string(nLongest) + " bytes in one message whole");
                bFits = false;
                break;
            }
        }
        if (!bFits) {
            bAllValid = false;
            continue;
        }
        const CPreset& preset = source.GetPreset();
        // The items in the braces are evaluated left to right, so the summary counts the messages
        // before the last item moves them away.
        m_outgoing.push_back({strFile,
                              CPortMatch::Quote(CPresetText::ToUtf8(preset.m_strName.GetString())) +
                                  " (" + CProductTable::Describe(preset.m_nProductId) +
                                  " preset, " + std::to_string(messages.size()) + " messages, " +
                                  std::to_string(bytes.size()) + " bytes)",
                              std::move(messages)});
    }
    return bAllValid;
}

std::string CPresetSending::WhereItStopped(std::size_t nFile, std::size_t nSent) const {
    const tagOUTGOING& file = m_outgoing[nFile];
    const std::size_t nAfter = m_outgoing.size() - nFile - 1;
    const std::string strAfter =
        nAfter == 0 ? std::string()
                    : ", and " + CPresetText::Count(static_cast<int>(nAfter), "file") +
                          " after it " + (nAfter == 1 ? "was" : "were") + " not sent";
    // Tested before the comparison with the file's message count, so that a file of no messages is
    // said to be not sent and not to be on its way.
    if (nSent == 0) {
        return file.strFile + " was not sent" + strAfter;
    }
    if (nSent == file.messages.size()) {
        return file.strFile + " may not have arrived whole: its last message was on its way" +
               strAfter;
    }
    return file.strFile + " was cut after " + std::to_string(nSent) + " of its " +
           std::to_string(file.messages.size()) + " messages: the unit holds a part of it at most" +
           strAfter;
}

int CPresetSending::Run() {
    CEndingLine ending;
    if (!ReadOutgoing()) {
        CToolLines::Fail("nothing was sent");
        return kExitFailure;
    }
    CRtMidiSystem system(m_options.api);
    const std::unique_ptr<CRtMidiOutput> pOutput = system.OpenOutput(m_options.strPort);
    const std::string strPort = CPortMatch::Quote(pOutput->GetPortName());
    const std::string strBroken =
        "MIDI output port " + strPort +
        " is no longer connected (the port went away, or the connection to it was taken down): ";
    const std::chrono::milliseconds delay(m_options.nDelayMs);
    // The first message is due at once; later ones wait for the time set after the one before.
    Clock::time_point next = Clock::now();
    for (std::size_t nFile = 0; nFile < m_outgoing.size(); ++nFile) {
        const tagOUTGOING& file = m_outgoing[nFile];
        Clock::time_point left = next;
        for (std::size_t nSent = 0; nSent < file.messages.size(); ++nSent) {
            // Set before the sleep, so that a run ended during the wait tells of exactly nSent
            // messages.
            ending.Set("stopped: " + WhereItStopped(nFile, nSent));
            std::this_thread::sleep_until(next);
            if (!pOutput->IsConnected()) {
                throw CMidiError(strBroken + WhereItStopped(nFile, nSent));
            }
            // Send may return before the bytes are out or long after, so the later of its return
            // and the start plus the wire time counts. For 100 bytes and a delay of 50 ms, the
            // next message goes 82 ms after the start at the earliest.
            const Clock::time_point start = Clock::now();
            pOutput->Send(file.messages[nSent]);
            // The message has left once a cable has carried it; then the unit has the pause.
            left = std::max(Clock::now(), start + WireTime(file.messages[nSent].size()));
            next = left + delay;
        }
        ending.Set("stopped: " + WhereItStopped(nFile, file.messages.size()));
        // Waits for the last message to leave but not for the pause after it; that pause is still
        // in next and is kept before the following file. Only then does the connection test cover
        // the whole file.
        std::this_thread::sleep_until(left);
        if (!pOutput->IsConnected()) {
            throw CMidiError(strBroken + WhereItStopped(nFile, file.messages.size()));
        }
        CToolLines::Say(file.strFile + ": sent " + file.strSummary + " to " + strPort);
        std::fflush(stdout);
    }
    return kExitSuccess;
}
