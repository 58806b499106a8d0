#include "MidiCommands.h"

#include "ExitStatus.h"
#include "ToolLines.h"

#include "frontend/MidiDataCheck.h"
#include "frontend/PresetFileName.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"
#include "midi/DumpCollector.h"
#include "midi/MidiError.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiSystem.h"
#include "platform/CaughtFailure.h"
#include "platform/File.h"
#include "platform/ToolHost.h"
#include "sysex/SysExMsg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using Message = std::vector<unsigned char>;

// A received preset is written whole in one step, or not at all.
constexpr UINT kReceivedOpenFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;
constexpr int kMaxDelayMs = 60 * 1000;
constexpr int kMaxTimeoutS = 24 * 60 * 60;

// "'Stage Lead' (0x57 (.vxb) preset, 9 messages, 390 bytes)".
std::string Summary(const CPreset& preset, std::size_t nBytes) {
    return CPortMatch::Quote(CPresetText::ToUtf8(preset.m_strName.GetString())) + " (" +
           CProductTable::Describe(preset.m_nProductId) + " preset, " +
           std::to_string(CPreset::kMessageCount) + " messages, " + std::to_string(nBytes) +
           " bytes)";
}

// The bytes of a preset checked whole, cut after each end byte.
std::vector<Message> CutIntoMessages(const std::vector<BYTE>& bytes) {
    std::vector<Message> messages;
    auto start = bytes.begin();
    while (start != bytes.end()) {
        const auto end = std::find(start, bytes.end(), CSysExMsg::kEnd);
        const auto stop = end == bytes.end() ? end : end + 1;
        messages.emplace_back(start, stop);
        start = stop;
    }
    return messages;
}

struct tagOUTGOING {
    std::string strFile;
    std::string strSummary;
    std::vector<Message> messages;
};

// Every file read and checked as check does, and for bytes MIDI cannot carry, before anything is
// sent; false after telling what is wrong with each that fails.
bool ReadOutgoing(const std::vector<std::string>& files, std::vector<tagOUTGOING>& outgoing) {
    bool bAllValid = true;
    for (const std::string& strFile : files) {
        CPresetSource source(strFile);
        std::vector<BYTE> bytes;
        try {
            bytes = source.LoadBytes(); // what is sent is what was checked
        } catch (const CToolError& error) {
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
        outgoing.push_back(
            {strFile, Summary(source.GetPreset(), bytes.size()), CutIntoMessages(bytes)});
    }
    return bAllValid;
}

// Gathers a dump from the port: the whole of it, or CMidiError saying why not.
std::vector<unsigned char> ReceiveDump(IMidiInput& input, int nTimeoutS) {
    const std::chrono::seconds timeout(nTimeoutS);
    const std::chrono::seconds pause(std::min(nTimeoutS, CMidiCommands::kDumpPauseS));
    CDumpCollector collector;
    Clock::time_point limit = Clock::now() + timeout;
    Message message;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= limit) {
            if (!collector.HasBegun()) {
                throw CMidiError("no preset arrived on MIDI input port " +
                                 CPortMatch::Quote(input.GetPortName()) + " within " +
                                 std::to_string(nTimeoutS) + " s");
            }
            throw CMidiError(collector.DescribeCutShort() + ", and nothing more came for " +
                             std::to_string(pause.count()) + " s: the dump was cut short");
        }
        if (!input.Receive(message,
                           std::chrono::duration_cast<std::chrono::milliseconds>(limit - now))) {
            continue;
        }
        const std::size_t nBefore = collector.GetByteCount();
        const bool bComplete = collector.Take(message);
        for (const std::string& strNote : collector.TakeNotes()) {
            CToolLines::Fail(strNote);
        }
        if (bComplete) {
            return collector.TakeDump();
        }
        if (collector.GetByteCount() != nBefore) {
            limit = Clock::now() + pause;
        }
    }
}

// Whether the path may be written: not when a file is there, unless it may be replaced.
bool MayWrite(const std::string& strPath, bool bForce, CPathStatus& status) {
    CFile::GetStatus(strPath.c_str(), status);
    if (status.m_bExists && !bForce) {
        CToolLines::Fail(strPath + ": exists already; give --force to replace it");
        return false;
    }
    return true;
}

// Through the disk file's replacing open: the file appears whole, or not at all.
void WriteReceived(const std::vector<unsigned char>& bytes, const CPathStatus& status) {
    const std::string strPath = status.m_strPath.GetString();
    CFile file;
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    file.SetKnownStatus(status);
    if (!file.Open(strPath.c_str(), kReceivedOpenFlags, &error)) {
        throw CToolError::FromOpenError(strPath, "cannot be written", error);
    }
    try {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    } catch (...) {
        CException* e = CaughtFailure();
        file.Abort();
        throw CToolError::FromException(strPath, "cannot be written", e);
    }
}
} // namespace

void CMidiCommands::Add(CLI::App& app, const char* lpszExitStatusText) {
    m_pPorts = app.add_subcommand("ports", "List the MIDI ports a unit can be reached through");
    m_pPorts->footer(lpszExitStatusText);
    AddApiOption(m_pPorts);

    m_pSend = app.add_subcommand("send", "Send presets to a unit over MIDI");
    m_pSend->footer(lpszExitStatusText);
    AddApiOption(m_pSend);
    AddPortOption(m_pSend, "output");
    m_pSend
        ->add_option("--delay", m_nDelayMs,
                     "pause MS milliseconds after each message, and between files, so that the "
                     "unit can store it (default: " +
                         std::to_string(kDefaultDelayMs) + ")")
        ->type_name("MS")
        ->check(CLI::Range(0, kMaxDelayMs));
    m_pSend->add_option("FILE", m_files, "preset files, sent in this order")->required();

    m_pReceive = app.add_subcommand("receive", "Receive a preset that a unit sends as a dump");
    m_pReceive->footer(lpszExitStatusText);
    AddApiOption(m_pReceive);
    AddPortOption(m_pReceive, "input");
    m_pReceive
        ->add_option("-o,--output", m_strOutput,
                     "the file to write, or a folder to write it into named by the preset's "
                     "name and its product's extension")
        ->required()
        ->type_name("FILE|FOLDER");
    m_pReceive
        ->add_option("--timeout", m_nTimeoutS,
                     "wait S seconds for the dump to begin (default: " +
                         std::to_string(kDefaultTimeoutS) + "); once begun, a pause of " +
                         std::to_string(kDumpPauseS) + " s (or S, if shorter) cuts it short")
        ->type_name("S")
        ->check(CLI::Range(1, kMaxTimeoutS));
    m_pReceive->add_flag("--force", m_bForce, "replace a file that exists already");
}

void CMidiCommands::AddApiOption(CLI::App* pCommand) {
    pCommand
        ->add_option("--api", m_strApi,
                     std::string("the MIDI system: alsa, jack or windows (default: ") +
                         CMidiApi::Name(CMidiApi::Default()) + ", the usual one here)")
        ->type_name("API")
        ->check(CLI::IsMember(CMidiApi::Names()));
}

void CMidiCommands::AddPortOption(CLI::App* pCommand, const char* lpszKind) {
    pCommand
        ->add_option("--port", m_strPort,
                     std::string("the MIDI ") + lpszKind +
                         " port, as 'ports' lists it, or a part of its name that no other port "
                         "has")
        ->required()
        ->type_name("NAME");
}

CMidiApi::Api CMidiCommands::Api() const {
    CMidiApi::Api api = CMidiApi::Default();
    CMidiApi::Find(m_strApi, api);
    return api;
}

bool CMidiCommands::Parsed() const {
    return m_pPorts->parsed() || m_pSend->parsed() || m_pReceive->parsed();
}

int CMidiCommands::Run() {
    try {
        if (m_pPorts->parsed()) {
            return RunPorts();
        }
        if (m_pSend->parsed()) {
            return RunSend();
        }
        return RunReceive();
    } catch (const CMidiError& error) {
        CToolLines::Fail(error.what());
        return kExitFailure;
    } catch (const CToolError& error) {
        CToolLines::Fail(error.what());
        return kExitFailure;
    }
}

int CMidiCommands::RunPorts() {
    const CMidiApi::Api api = Api();
    CRtMidiSystem system(api);
    const std::vector<std::string> inputs = system.GetInputPorts();
    const std::vector<std::string> outputs = system.GetOutputPorts();
    std::printf("MIDI API: %s\n", CMidiApi::Name(api));
    const auto list = [](const char* lpszHeading, const std::vector<std::string>& ports) {
        std::printf("%s\n", lpszHeading);
        if (ports.empty()) {
            std::printf("  none\n");
        }
        for (const std::string& strPort : ports) {
            std::printf("  %s\n", CPortMatch::Quote(strPort).c_str());
        }
    };
    list("Input ports (receive --port):", inputs);
    list("Output ports (send --port):", outputs);
    if (inputs.empty() && outputs.empty()) {
        std::printf("No MIDI port exists: connect a unit, or start its driver.\n");
    }
    return kExitSuccess;
}

int CMidiCommands::RunSend() {
    std::vector<tagOUTGOING> outgoing;
    if (!ReadOutgoing(m_files, outgoing)) {
        CToolLines::Fail("nothing was sent");
        return kExitFailure;
    }
    CRtMidiSystem system(Api());
    const std::unique_ptr<IMidiOutput> pOutput = system.OpenOutput(m_strPort);
    const std::string strPort = CPortMatch::Quote(pOutput->GetPortName());
    bool bFirst = true;
    for (const tagOUTGOING& entry : outgoing) {
        int nSent = 0;
        for (const Message& message : entry.messages) {
            if (!bFirst) {
                std::this_thread::sleep_for(std::chrono::milliseconds(m_nDelayMs));
            }
            bFirst = false;
            if (!pOutput->IsPortPresent()) {
                throw CMidiError("MIDI output port " + strPort + " went away after " +
                                 std::to_string(nSent) + " of the " +
                                 std::to_string(CPreset::kMessageCount) + " messages of " +
                                 entry.strFile);
            }
            pOutput->Send(message);
            ++nSent;
        }
        CToolLines::Say(entry.strFile + ": sent " + entry.strSummary + " to " + strPort);
        std::fflush(stdout);
    }
    if (!pOutput->IsPortPresent()) {
        throw CMidiError("MIDI output port " + strPort +
                         " went away while the last message was "
                         "sent");
    }
    return kExitSuccess;
}

int CMidiCommands::RunReceive() {
    std::error_code error;
    const bool bIntoFolder = std::filesystem::is_directory(PathOf(m_strOutput), error);
    CPathStatus status;
    if (!bIntoFolder && !MayWrite(m_strOutput, m_bForce, status)) {
        CToolLines::Fail("nothing was received");
        return kExitFailure;
    }
    CRtMidiSystem system(Api());
    const std::unique_ptr<IMidiInput> pInput = system.OpenInput(m_strPort);
    const std::string strPort = CPortMatch::Quote(pInput->GetPortName());
    CToolLines::Fail("waiting up to " + std::to_string(m_nTimeoutS) +
                     " s for a preset on MIDI input port " + strPort +
                     ": start the dump on the unit");

    const std::vector<unsigned char> bytes = ReceiveDump(*pInput, m_nTimeoutS);
    // Checked as check checks a file's bytes; the dump is no file, and has no identity.
    CPresetSource received("the dump from MIDI input port " + strPort);
    received.Load(bytes.data(), bytes.size(), CFileIdentity());
    const CPreset& preset = received.GetPreset();
    const std::string strPath =
        bIntoFolder
            ? TextOf(PathOf(m_strOutput) / std::filesystem::u8path(CPresetFileName::For(preset)))
            : m_strOutput;
    // A file that came while the dump did is not replaced either.
    if (!MayWrite(strPath, m_bForce, status)) {
        CToolLines::Fail("nothing was written");
        return kExitFailure;
    }
    WriteReceived(bytes, status);
    CToolLines::Say(strPath + ": received " + Summary(preset, bytes.size()) + " from " + strPort);
    return kExitSuccess;
}
