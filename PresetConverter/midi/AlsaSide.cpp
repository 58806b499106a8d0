/*
 * Asks alsa-lib directly for three things: to hand over its error messages, to list what a
 * sequencer port is connected to, and to tell how long a message may be. To list connections, the
 * address at the end of a port's name is parsed, the name now at that address is compared with the
 * one asked for, and the subscribers are then queried in both directions.
 */
#include "midi/AlsaSide.h"

#include "midi/LibraryMessages.h"
#include "midi/MidiSystemNames.h"
#include "midi/MidiUnreachable.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>

namespace {
// alsa-lib's output buffer, which must hold an event and its data with room to spare.
constexpr std::size_t kOutputBuffer = 16 * 1024;
// The kernel's buffer for a unit's port: the module's parameter, and its default (one page).
constexpr const char* kPortBufferParameter =
    "/sys/module/snd_seq_midi/parameters/output_buffer_size";
constexpr std::size_t kDefaultPortBuffer = 4096;
constexpr std::size_t kMessageText = 512;

// Called by alsa-lib for each of its errors. Text beyond 511 characters is cut off by vsnprintf,
// and a nonzero nError adds the system's words for it.
void KeepMessage(const char*, int, const char*, int nError, const char* lpszFormat, ...) {
    char szText[kMessageText];
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(szText, sizeof szText, lpszFormat, args);
    va_end(args);
    CLibraryMessages::Keep(std::string(szText) +
                           (nError != 0 ? std::string(": ") + snd_strerror(nError) : ""));
}

// A port as RtMidi names it: "client:port C:P", its address last.
bool AddressOf(const std::string& strPort, snd_seq_addr_t& address) {
    const std::size_t nSpace = strPort.rfind(' ');
    int nClient = 0;
    int nPort = 0;
    char cEnd = 0;
    // The extra %c catches trailing text: "20:0" converts two fields and is accepted, while
    // "20:0x" converts three and is refused.
    if (nSpace == std::string::npos ||
        std::sscanf(strPort.c_str() + nSpace + 1, "%d:%d%c", &nClient, &nPort, &cEnd) != 2) {
        return false;
    }
    address.client = static_cast<unsigned char>(nClient);
    address.port = static_cast<unsigned char>(nPort);
    return true;
}

// Rebuilds the name in the form AddressOf parses, so that Find can compare the two. It is empty
// when the client or port is gone, which matches no name that AddressOf accepted.
std::string NameOf(snd_seq_t* pSeq, const snd_seq_addr_t& address) {
    snd_seq_client_info_t* pClient = nullptr;
    snd_seq_port_info_t* pPort = nullptr;
    // This memory lies on the function's stack and needs no free; the names are copied into the
    // returned string before it goes.
    snd_seq_client_info_alloca(&pClient);
    snd_seq_port_info_alloca(&pPort);
    if (snd_seq_get_any_client_info(pSeq, address.client, pClient) < 0 ||
        snd_seq_get_any_port_info(pSeq, address.client, address.port, pPort) < 0) {
        return std::string();
    }
    return std::string(snd_seq_client_info_get_name(pClient)) + ":" +
           snd_seq_port_info_get_name(pPort) + " " + std::to_string(address.client) + ":" +
           std::to_string(address.port);
}

class CAlsaConnections : public IMidiConnections {
public:
    CAlsaConnections() {
        if (snd_seq_open(&m_pSeq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            // Throwing from the constructor means the destructor does not run, so no unopened
            // handle is closed.
            throw CMidiUnreachable::For(CMidiApi::kAlsa, std::string());
        }
        snd_seq_set_client_name(m_pSeq, kMidiClientName);
    }
    ~CAlsaConnections() override { snd_seq_close(m_pSeq); }
    CAlsaConnections(const CAlsaConnections&) = delete;
    CAlsaConnections& operator=(const CAlsaConnections&) = delete;

    bool Find(const std::string& strPort, std::vector<std::string>& connected) override {
        connected.clear();
        snd_seq_addr_t address = {};
        // A port of another client, or another port, under the number of the one that went
        // is not that port.
        if (!AddressOf(strPort, address) || NameOf(m_pSeq, address) != strPort) {
            return false;
        }
        // One query type lists the ports that read from this one, the other those that write to
        // it. A port connected both ways appears twice in the list.
        for (const snd_seq_query_subs_type_t type :
             {SND_SEQ_QUERY_SUBS_READ, SND_SEQ_QUERY_SUBS_WRITE}) {
            snd_seq_query_subscribe_t* pQuery = nullptr;
            snd_seq_query_subscribe_alloca(&pQuery);
            snd_seq_query_subscribe_set_root(pQuery, &address);
            snd_seq_query_subscribe_set_type(pQuery, type);
            snd_seq_query_subscribe_set_index(pQuery, 0);
            // Each query answers for one index; a negative result means there is no subscriber at
            // that index and ends the list.
            while (snd_seq_query_port_subscribers(m_pSeq, pQuery) >= 0) {
                const snd_seq_addr_t* pOther = snd_seq_query_subscribe_get_addr(pQuery);
                connected.push_back(std::to_string(pOther->client) + ":" +
                                    std::to_string(pOther->port));
                snd_seq_query_subscribe_set_index(pQuery,
                                                  snd_seq_query_subscribe_get_index(pQuery) + 1);
            }
        }
        return true;
    }

private:
    snd_seq_t* m_pSeq = nullptr;
};
} // namespace

void CAlsaSide::KeepMessages() {
    snd_lib_error_set_handler(KeepMessage);
}

std::unique_ptr<IMidiConnections> CAlsaSide::OpenConnections() {
    return std::make_unique<CAlsaConnections>();
}

std::size_t CAlsaSide::LongestMessage() {
    std::size_t nPortBuffer = kDefaultPortBuffer;
    std::ifstream parameter(kPortBufferParameter);
    parameter >> nPortBuffer;
    // A parameter that is missing, unreadable or zero gives the default of 4096. That is below the
    // output buffer's limit, so the latter counts only once the parameter is set to nearly 16 KB
    // or more.
    if (!parameter || nPortBuffer == 0) {
        nPortBuffer = kDefaultPortBuffer;
    }
    // An event of the output buffer must be shorter than the buffer itself.
    return std::min(nPortBuffer, kOutputBuffer - sizeof(snd_seq_event_t) - 1);
}
