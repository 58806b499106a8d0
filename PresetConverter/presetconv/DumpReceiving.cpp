/*
 * Feeds the messages of a MIDI input port to a collector and writes the dumps it completes to a
 * file or a folder. Run holds the loop: it checks the output, opens the port, then keeps one
 * deadline for a dump to begin and another for more of a dump that has begun, looking at the
 * connection in between. It ends by returning a status or by raising CMidiError. The helpers that
 * word its lines read m_strPort and m_nReceived, so the port's name must be set before they are
 * called.
 */
#include "DumpReceiving.h"

#include "EndingLine.h"
#include "ExitStatus.h"
#include "ToolLines.h"

#include "frontend/Failure.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/WireMessages.h"
#include "midi/DumpCollector.h"
#include "midi/MidiError.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using Message = std::vector<unsigned char>;

// How often the port is looked at while the run waits: its going is noticed this soon.
constexpr std::chrono::milliseconds kPortLook(500);

} // namespace

// m_files is built from m_options, not from the parameter, which has been moved from by then; this
// relies on m_options being declared before m_files.
CDumpReceiving::CDumpReceiving(tagOPTIONS options)
    : m_options(std::move(options)), m_files(m_options.strOutput, m_options.bForce) {}

std::string CDumpReceiving::Received() const {
    // Empty at zero, so that callers can append the result to any ending line without a test.
    if (m_nReceived == 0) {
        return std::string();
    }
    return "; " + CPresetText::Count(m_nReceived, "preset") +
           (m_nReceived == 1 ? " was" : " were") + " received";
}

std::string CDumpReceiving::Stopped(bool bDumpBegun, const std::string& strCutShort) const {
    const std::string strReceived =
        m_nReceived == 0 ? "no preset was received" : Received().substr(2);
    // Drops the "; " that Received puts in front, so the two must change together: "; 3 presets
    // were received" becomes "3 presets were received".
    return "stopped: " + strReceived +
           (bDumpBegun ? "; the dump that had begun is not kept (" + strCutShort + ")" : "");
}

bool CDumpReceiving::Write(const std::vector<unsigned char>& bytes) {
    // Checked as check checks a file's bytes; the dump is no file, and has no identity.
    CPresetSource received("the dump from MIDI input port " + m_strPort);
    // A CFailure raised here is not caught in this class: it leaves Run and ends the run.
    received.Load(bytes.data(), bytes.size(), CFileIdentity());
    const CPreset& preset = received.GetPreset();
    const CReceivedFiles::tagWRITTEN written = m_files.Write(bytes, preset);
    // The dump was written even so, under another name: the reason is said here, the usual line
    // still follows, and false makes the run's status a failure.
    if (!written.bAsAsked) {
        CToolLines::Fail(written.strWhy + "; the dump is kept as " + written.strPath);
    }
    CToolLines::Say(
        written.strPath + ": received " +
        CPortMatch::Quote(CPresetText::ToUtf8(preset.m_strName.GetString())) + " (" +
        CProductTable::Describe(preset.m_nProductId) + " preset, " +
        std::to_string(CWireMessages::kPresetMessages) + " messages, " +
        std::to_string(bytes.size()) + " bytes) from " + m_strPort +
        (written.bAsAsked && !written.strWhy.empty() ? " (" + written.strWhy + ")" : ""));
    // Standard output may be buffered when it goes to a pipe or a file; without this the line
    // could sit unseen while the loop waits.
    std::fflush(stdout);
    return written.bAsAsked;
}

// The order of the cases matters: a dump cut short is an error even when earlier presets came in
// whole, and only then does the number received decide.
int CDumpReceiving::WaitEnded(const CDumpCollector& collector, int nStatus) const {
    if (collector.HasBegun()) {
        throw CMidiError(collector.DescribeCutShort() + ", and nothing more came for " +
                         std::to_string(Pause().count()) + " s: the dump was cut short" +
                         Received());
    }
    if (m_nReceived == 0) {
        throw CMidiError("no preset arrived on MIDI input port " + m_strPort + " within " +
                         TimeoutText());
    }
    // Run returns by itself once the count is reached, so coming here with a count means too few
    // came: with a count of 5 and 3 received, the error says "only 3 of the 5".
    if (m_options.nCount > 0) {
        throw CMidiError("only " + std::to_string(m_nReceived) + " of the " +
                         std::to_string(m_options.nCount) + " presets came: no more came within " +
                         TimeoutText());
    }
    if (m_files.IntoFolder()) {
        CToolLines::Fail("no more presets came within " + TimeoutText() + ": " +
                         CPresetText::Count(m_nReceived, "preset") + " received into " +
                         m_files.GetOutput());
    }
    return nStatus;
}

std::unique_ptr<CRtMidiInput> CDumpReceiving::AwaitReturn(CRtMidiSystem& system,
                                                          const std::string& strName) const {
    const Clock::time_point backBy = Clock::now() + std::chrono::seconds(m_options.nTimeoutS);
    for (;;) {
        // Tested before the sleep, so the last look at the ports may come up to about half a
        // second after the deadline.
        if (Clock::now() >= backBy) {
            throw CMidiError("MIDI input port " + m_strPort + " did not come back within " +
                             TimeoutText() + Received());
        }
        std::this_thread::sleep_for(kPortLook);
        // Opening is inside the try as well: a port that is listed but cannot be opened yet is
        // tried again at the next look.
        try {
            const std::vector<std::string> ports = system.GetInputPorts();
            if (std::find(ports.begin(), ports.end(), strName) != ports.end()) {
                return system.OpenInput(strName);
            }
        } catch (const CMidiError&) {
            // The port, or its system, is not back yet.
        }
    }
}

// The shorter of the two waits: a timeout of 60 s gives 2 s, a timeout of 1 s gives 1 s.
std::chrono::seconds CDumpReceiving::Pause() const {
    return std::chrono::seconds(std::min(m_options.nTimeoutS, kDumpPauseS));
}

std::string CDumpReceiving::TimeoutText() const {
    return std::to_string(m_options.nTimeoutS) + " s";
}

int CDumpReceiving::Run() {
    // Its destructor clears the ending line on every way out of Run, exceptions included.
    CEndingLine ending;
    try {
        m_files.Check();
    } catch (const CFailure& error) {
        // Before the port is opened, so that no dump the unit sends is lost on it.
        CToolLines::Fail(error.what());
        CToolLines::Fail("nothing was received");
        return kExitFailure;
    }
    CRtMidiSystem system(m_options.api);
    std::unique_ptr<CRtMidiInput> pInput = system.OpenInput(m_options.strPort);
    // The plain name is kept to find the port again after it went away; m_strPort is quoted and
    // serves only for messages.
    const std::string strName = pInput->GetPortName();
    m_strPort = CPortMatch::Quote(strName);
    const std::chrono::seconds timeout(m_options.nTimeoutS);
    CToolLines::Fail(m_files.IntoFolder()
                         ? "waiting for presets on MIDI input port " + m_strPort + ", up to " +
                               TimeoutText() + " for each to begin: start the dump on the unit"
                         : "waiting up to " + TimeoutText() + " for a preset on MIDI input port " +
                               m_strPort + ": start the dump on the unit");

    int nStatus = kExitSuccess;
    CDumpCollector collector;
    Clock::time_point waitEnd = Clock::now() + timeout; // for the next dump to begin
    Clock::time_point dumpEnd = waitEnd;                // once begun, for more of it
    Clock::time_point nextLook = Clock::now() + kPortLook;
    Message message;
    for (;;) {
        // Renewed on each pass, before the wait in Receive, so that a signal during that wait
        // reports the current count and any dump under way.
        ending.Set(Stopped(collector.HasBegun(),
                           collector.HasBegun() ? collector.DescribeCutShort() : ""));
        const Clock::time_point now = Clock::now();
        const Clock::time_point end = collector.HasBegun() ? dumpEnd : waitEnd;
        if (now >= end) {
            return WaitEnded(collector, nStatus);
        }
        if (now >= nextLook) {
            nextLook = now + kPortLook;
            if (pInput->IsConnected()) {
                continue;
            }
            if (!m_files.IntoFolder() && m_nReceived == 1 && !collector.HasBegun()) {
                return nStatus; // the one preset is in; nothing more is waited for
            }
            const std::string strWent =
                "MIDI input port " + m_strPort + " went away, or its connection was taken down" +
                (collector.HasBegun() ? ": " + collector.DescribeCutShort() + ", and it is not kept"
                                      : "");
            if (!m_options.bReconnect) {
                throw CMidiError(strWent + Received());
            }
            CToolLines::Fail(strWent + "; waiting up to " + TimeoutText() + " for it to come back");
            // The old connection is given up before the new one is looked for, and the fresh
            // collector keeps bytes from before the break from being joined to those after it.
            pInput.reset();
            collector = CDumpCollector();
            pInput = AwaitReturn(system, strName);
            CToolLines::Fail("MIDI input port " + m_strPort +
                             " is back: start the dump on the unit");
            waitEnd = Clock::now() + timeout;
            nextLook = Clock::now() + kPortLook;
            continue;
        }
        // Waits no longer than the nearer of the deadline and the next look: with 60 s left, still
        // at most 500 ms.
        if (!pInput->Receive(message, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::min(end, nextLook) - now))) {
            continue;
        }
        // A message that neither adds bytes nor completes a dump is no progress, and so does not
        // put off dumpEnd.
        const std::size_t nBefore = collector.GetByteCount();
        bool bComplete = collector.Take(message);
        const bool bProgress = bComplete || collector.GetByteCount() != nBefore;
        for (;;) {
            for (const std::string& strNote : collector.TakeNotes()) {
                CToolLines::Fail(strNote);
            }
            // Into a file, a second dump is never written, even if it is complete; the test after
            // this loop ends the run for it.
            if (!bComplete || (!m_files.IntoFolder() && m_nReceived == 1)) {
                break;
            }
            if (!Write(collector.TakeDump())) {
                nStatus = kExitFailure;
            }
            // Counted even when the dump went elsewhere than asked, so such a dump also uses up
            // one of the count.
            ++m_nReceived;
            if (m_options.nCount > 0 && m_nReceived == m_options.nCount) {
                return nStatus;
            }
            // Into a file, the wait is only for a dump that would not be kept.
            waitEnd = Clock::now() + (m_files.IntoFolder() ? timeout : Pause());
            // The empty message brings no new bytes; it asks whether those already held make up
            // another dump, so that one Receive can lead to several files.
            bComplete = collector.Take(Message());
        }
        if (!m_files.IntoFolder() && m_nReceived == 1 && collector.HasBegun()) {
            CToolLines::Fail("another preset began to arrive after it, and is not kept: -o names "
                             "one file; give a folder to keep every preset");
            return kExitFailure;
        }
        if (bProgress) {
            dumpEnd = Clock::now() + Pause();
        }
    }
}
