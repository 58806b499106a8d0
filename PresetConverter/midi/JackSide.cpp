/*
 * Sends libjack's error messages to CLibraryMessages, discards its informational ones, and lists a
 * port's connections through a client of its own that stays open as long as the connections
 * object.
 */
#include "midi/JackSide.h"

#include "midi/LibraryMessages.h"
#include "midi/MidiUnreachable.h"

#include <jack/jack.h>

namespace {
void KeepMessage(const char* lpszMessage) {
    CLibraryMessages::Keep(lpszMessage);
}

void DropMessage(const char*) {}

class CJackConnections : public IMidiConnections {
public:
    // JackNoStartServer makes the open fail when no server is running, instead of starting one.
    // The throw then keeps the destructor from closing a null client.
    CJackConnections()
        : m_pClient(jack_client_open(CMidiApi::ClientName(CMidiApi::kJack).c_str(),
                                     JackNoStartServer, nullptr)) {
        if (m_pClient == nullptr) {
            throw CMidiUnreachable::For(CMidiApi::kJack, std::string());
        }
    }
    ~CJackConnections() override { jack_client_close(m_pClient); }
    CJackConnections(const CJackConnections&) = delete;
    CJackConnections& operator=(const CJackConnections&) = delete;

    bool Find(const std::string& strPort, std::vector<std::string>& connected) override {
        connected.clear();
        const jack_port_t* pPort = jack_port_by_name(m_pClient, strPort.c_str());
        if (pPort == nullptr) {
            return false;
        }
        // JACK gives null, not an empty list, for a port without connections, hence both tests in
        // the loop. The names are copied before the array is freed.
        const char** ppNames = jack_port_get_all_connections(m_pClient, pPort);
        for (const char** ppName = ppNames; ppName != nullptr && *ppName != nullptr; ++ppName) {
            connected.push_back(*ppName);
        }
        jack_free(ppNames);
        return true;
    }

private:
    jack_client_t* m_pClient;
};
} // namespace

void CJackSide::KeepMessages() {
    jack_set_error_function(KeepMessage);
    jack_set_info_function(DropMessage);
}

std::unique_ptr<IMidiConnections> CJackSide::OpenConnections() {
    return std::make_unique<CJackConnections>();
}
