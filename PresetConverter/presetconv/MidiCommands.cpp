/*
 * Declares the ports, send and receive subcommands with CLI11 and carries out the one the command
 * line named. Add comes first: it stores the subcommand pointers that Parsed and Run dereference,
 * and binds the options to members that parsing fills. Run then copies the shared API and port
 * into the options of a sending or a receiving and turns their failures into a line and an exit
 * status. Listing ports is done here, falling back from the default MIDI API to the others when
 * the user named none.
 */
#include "MidiCommands.h"

#include "ExitStatus.h"
#include "ToolLines.h"

#include "frontend/Failure.h"
#include "frontend/JsonValue.h"
#include "frontend/PresetText.h"
#include "midi/MidiError.h"
#include "midi/MidiUnreachable.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiSystem.h"

#include "platform/ToolHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
// Upper bounds for CLI::Range, so that a larger value is refused while parsing, before a port is
// opened. The delay may be 0, but the timeout and the count start at 1.
constexpr int kMaxDelayMs = 60 * 1000;
constexpr int kMaxTimeoutS = 24 * 60 * 60;
constexpr int kMaxCount = 100000;
constexpr int kJsonIndent = 2;

// The ports of one API, or why it cannot be reached.
struct tagAPI_PORTS {
    CMidiApi::Api api;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    // Empty means that the API answered: RunPorts chooses by it between showing the two lists and
    // showing the error.
    std::string strError;
};

// Without ports the result is an empty array, so a reader of the JSON finds both keys for each API
// that answered.
CJsonValue PortList(const std::vector<std::string>& ports) {
    CJsonValue list = CJsonValue::Array();
    for (const std::string& strPort : ports) {
        list.Add(CPresetText::Utf8(strPort));
    }
    return list;
}
} // namespace

// CLI11 keeps references to the members bound here, so this object must stay in place until
// parsing is over. The --api of all three commands writes the same string, as does the --port of
// send and receive.
void CMidiCommands::Add(CLI::App& app, const char* lpszExitStatusText) {
    m_pPorts = app.add_subcommand("ports", "List the MIDI ports a unit can be reached through");
    m_pPorts->footer(lpszExitStatusText);
    AddApiOption(m_pPorts);
    m_pPorts->add_flag("--json", m_bJson,
                       "print JSON: for each MIDI API tried, its input and output ports, or why "
                       "it cannot be used");

    m_pSend = app.add_subcommand("send", "Send presets to a unit over MIDI");
    m_pSend->footer(lpszExitStatusText);
    AddApiOption(m_pSend);
    AddPortOption(m_pSend, "output");
    m_pSend
        ->add_option("--delay", m_send.nDelayMs,
                     "pause MS milliseconds after each message has left, at the rate of a MIDI "
                     "cable, and between files, so that the unit can store it (default: " +
                         std::to_string(CPresetSending::kDefaultDelayMs) + ")")
        ->type_name("MS")
        ->check(CLI::Range(0, kMaxDelayMs));
    m_pSend
        ->add_option("FILE_OR_FOLDER", m_send.inputs,
                     "preset files, sent in this order, and folders, whose presets are sent in "
                     "the order convert takes them")
        ->required();

    m_pReceive = app.add_subcommand("receive", "Receive presets that a unit sends as dumps");
    m_pReceive->footer(lpszExitStatusText);
    AddApiOption(m_pReceive);
    AddPortOption(m_pReceive, "input");
    m_pReceive
        ->add_option("-o,--output", m_receive.strOutput,
                     "the file to write the preset to, or a folder that takes every preset that "
                     "comes, each named by the preset's name and its product's extension")
        ->required()
        ->type_name("FILE|FOLDER")
        ->check(CLI::Validator(
            [](std::string& strOutput) {
                // CLI11 takes an empty result as acceptance and any other text as the reason for
                // refusal.
                return strOutput.empty() ? std::string("names no file or folder") : std::string();
            },
            ""));
    m_pReceive
        ->add_option(
            "--timeout", m_receive.nTimeoutS,
            "wait S seconds for each dump to begin (default: " +
                std::to_string(CDumpReceiving::kDefaultTimeoutS) + "); once begun, a pause of " +
                std::to_string(CDumpReceiving::kDumpPauseS) + " s (or S, if shorter) cuts it short")
        ->type_name("S")
        ->check(CLI::Range(1, kMaxTimeoutS));
    m_pReceive
        ->add_option("--count", m_receive.nCount,
                     "into a folder: end once N presets have come (default: when none begins "
                     "within the timeout, or Ctrl-C)")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxCount));
    m_pReceive->add_flag("--reconnect", m_receive.bReconnect,
                         "when the port goes away, wait up to the timeout for a port of its name "
                         "and go on from it");
    m_pReceive->add_flag("--force", m_receive.bForce,
                         "replace a file that exists already (never one this run wrote)");
    // Checked in the callback because it needs both -o and --count, which may come in either
    // order. With the error_code overload a path that does not exist gives false and no exception,
    // so --count 3 with a folder yet to be made is refused, while --count 1 passes with a file.
    m_pReceive->callback([this] {
        std::error_code error;
        if (m_receive.nCount > 1 &&
            !std::filesystem::is_directory(PathOf(m_receive.strOutput), error)) {
            throw CLI::ValidationError("--count",
                                       "more than one preset needs a folder: -o names no folder");
        }
    });
}

// IsMember refuses an unknown name while parsing, so Api() later looks up only a name from the
// list, or the empty string when the option was left out.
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
    // The default is put in first and stands when --api was not given.
    CMidiApi::Api api = CMidiApi::Default();
    CMidiApi::Find(m_strApi, api);
    return api;
}

std::string CMidiCommands::WithOtherApis(const CMidiUnreachable& error, CMidiApi::Api api) const {
    std::vector<CMidiApi::Api> others = CRtMidiSystem::CompiledApis();
    // The API that has just failed must not be offered as an alternative.
    others.erase(std::remove(others.begin(), others.end(), api), others.end());
    std::string strText = error.what();
    // Said only when the user chose no API, since otherwise the choice is known. If alsa is the
    // default and jack the only other one, the text ends "; tried alsa, the default; this
    // presetconv can also use --api jack".
    if (m_strApi.empty()) {
        strText += std::string("; tried ") + CMidiApi::Name(api) + ", the default";
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        strText += std::string(i == 0 ? "; this presetconv can also use " : ", ") + "--api " +
                   CMidiApi::Name(others[i]);
    }
    return strText;
}

bool CMidiCommands::Parsed() const {
    return m_pPorts->parsed() || m_pSend->parsed() || m_pReceive->parsed();
}

// Call it only when Parsed() is true: receive is not tested for but taken as what remains after
// ports and send.
int CMidiCommands::Run() {
    // Found before the try block, because the handler for an unreachable system names it too.
    const CMidiApi::Api api = Api();
    try {
        if (m_pPorts->parsed()) {
            return RunPorts();
        }
        if (m_pSend->parsed()) {
            // The API and the port are held outside m_send, so they have to be copied in before
            // the sending is built from it; receive does the same below.
            m_send.api = api;
            m_send.strPort = m_strPort;
            return CPresetSending(m_send).Run();
        }
        m_receive.api = api;
        m_receive.strPort = m_strPort;
        return CDumpReceiving(m_receive).Run();
    } catch (const CMidiUnreachable& error) {
        CToolLines::Fail(WithOtherApis(error, api));
    } catch (const CMidiError& error) {
        CToolLines::Fail(error.what());
    } catch (const CFailure& error) {
        CToolLines::Fail(error.what());
    }
    // Reached only from the handlers, as each path through the try block returns a status of its
    // own.
    return kExitFailure;
}

// Tries the APIs in turn until one yields its ports, keeping the failures before it. If alsa is
// the default and fails but jack answers, found holds alsa with its error and then jack with its
// ports, and the status is success.
int CMidiCommands::RunPorts() {
    // Without --api, the usual API first, and the others only when it cannot be reached.
    std::vector<CMidiApi::Api> apis = {Api()};
    if (m_strApi.empty()) {
        for (const CMidiApi::Api api : CRtMidiSystem::CompiledApis()) {
            // The default is already at the front and would otherwise be tried twice.
            if (api != apis.front()) {
                apis.push_back(api);
            }
        }
    }
    std::vector<tagAPI_PORTS> found;
    bool bAny = false;
    for (const CMidiApi::Api api : apis) {
        tagAPI_PORTS ports{api, {}, {}, {}};
        try {
            CRtMidiSystem system(api);
            ports.inputs = system.GetInputPorts();
            ports.outputs = system.GetOutputPorts();
            // Set only after both lists were read: when the second reading throws, the API counts
            // as failed, and the inputs already stored are not shown because strError is set.
            bAny = true;
        } catch (const CMidiUnreachable& error) {
            // Without --api, the line that ends the run names the APIs tried.
            ports.strError =
                m_strApi.empty() ? std::string(error.what()) : WithOtherApis(error, api);
        } catch (const CMidiError& error) {
            ports.strError = error.what();
        }
        // Failed APIs are recorded too, so that the output can say why each was passed over.
        found.push_back(ports);
        if (bAny) {
            break;
        }
    }
    // In this form the errors stand in the document instead of going through CToolLines::Fail; the
    // exit status still tells whether an API answered.
    if (m_bJson) {
        CJsonValue document = CJsonValue::Array();
        for (const tagAPI_PORTS& ports : found) {
            CJsonValue entry = CJsonValue::Object();
            entry.Set("api", CMidiApi::Name(ports.api));
            if (ports.strError.empty()) {
                entry.Set("inputs", PortList(ports.inputs));
                entry.Set("outputs", PortList(ports.outputs));
            } else {
                entry.Set("error", CPresetText::Utf8(ports.strError));
            }
            document.Add(entry);
        }
        std::printf("%s\n", document.Dump(kJsonIndent).c_str());
        return bAny ? kExitSuccess : kExitFailure;
    }
    for (const tagAPI_PORTS& ports : found) {
        if (!ports.strError.empty()) {
            CToolLines::Fail(ports.strError);
            continue;
        }
        // A port of an API other than the usual one is reached with --api.
        const std::string strApi = ports.api == CMidiApi::Default()
                                       ? std::string()
                                       : std::string("--api ") + CMidiApi::Name(ports.api) + " ";
        std::printf("MIDI API: %s\n", CMidiApi::Name(ports.api));
        // An empty list prints "none" under its heading, so that it reads as a result.
        const auto list = [](const std::string& strHeading, const std::vector<std::string>& names) {
            std::printf("%s\n", strHeading.c_str());
            if (names.empty()) {
                std::printf("  none\n");
            }
            for (const std::string& strPort : names) {
                CToolLines::Say("  " + CPortMatch::Quote(strPort));
            }
        };
        // The heading shows the options to type: for jack, where it is not the default, "Input
        // ports (receive --api jack --port):".
        list("Input ports (receive " + strApi + "--port):", ports.inputs);
        list("Output ports (send " + strApi + "--port):", ports.outputs);
        if (ports.inputs.empty() && ports.outputs.empty()) {
            std::printf("No MIDI port exists: connect a unit, or start its driver.\n");
        }
    }
    // With --api the single failure was already printed above, together with the alternatives, so
    // no closing line is added.
    if (!bAny && m_strApi.empty()) {
        CToolLines::Fail("no MIDI system could be used: tried " + CMidiApi::NameList(apis));
    }
    // An API that answers without having a single port is still a success.
    return bAny ? kExitSuccess : kExitFailure;
}
