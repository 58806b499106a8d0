#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Gathers a preset's nine SysEx messages from what arrives on an input port while a unit sends a
// dump: everything else (clock, active sensing, notes, controllers) is passed over, wherever it
// falls. Raises CMidiError as soon as the messages cannot be a dump of this family: a message of
// another device, a message broken off by other MIDI data, or more bytes than any preset has.
class CDumpCollector {
public:
    // More than any preset holds: a stream this long is not a dump.
    static constexpr std::size_t kMaxDumpBytes = 16u << 20;

    // Takes what the system delivered at once: whole messages or pieces of one. True once the
    // nine messages are in; what arrives after them is not taken.
    bool Take(const std::vector<unsigned char>& bytes);

    // Whether the first message of the dump has begun to arrive.
    bool HasBegun() const { return m_bInMessage || m_nMessages > 0; }
    bool IsComplete() const;
    // The dump's messages, back to back, as a preset file holds them.
    const std::vector<unsigned char>& GetBytes() const { return m_bytes; }
    // What became of a dump that stopped before its end: "the dump stopped after 6 of its 9
    // messages".
    std::string DescribeCutShort() const;

private:
    void TakeByte(unsigned char nByte);
    void EndMessage();
    // The bytes of a message's header that tell which device sent it: the manufacturer ID,
    // the device ID and the product ID.
    std::vector<unsigned char> SenderOf(std::size_t nStart) const;

    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_sender; // of the first message
    std::size_t m_nMessageStart = 0;
    int m_nMessages = 0;
    bool m_bInMessage = false;
};
