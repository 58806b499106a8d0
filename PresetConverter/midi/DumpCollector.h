#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Gathers a preset's nine SysEx messages from what arrives on an input port while a unit sends a
// dump: everything else (clock, active sensing, notes, controllers) is passed over, wherever it
// falls, and so is a SysEx message of another device before the dump begins (an identity reply,
// say), with a note. A preset's header arriving inside a dump starts the dump again: the unit
// began anew. Raises CMidiError as soon as the messages cannot be a dump of this family: a
// message of another device among the dump's, a message broken off by other MIDI data, or more
// bytes than any preset has.
class CDumpCollector {
public:
    // More than any preset holds: a stream this long is not a dump.
    static constexpr std::size_t kMaxDumpBytes = 16u << 20;

    // Takes what the system delivered at once, whole messages or pieces of one, after what
    // arrived behind the last dump. True once the nine messages of a dump are in; what arrives
    // after them waits for TakeDump.
    bool Take(const std::vector<unsigned char>& bytes);
    // The complete dump's messages, back to back, as a preset file holds them; the collector
    // then gathers the next dump, from the bytes that arrived behind this one (Take them with
    // nothing new).
    std::vector<unsigned char> TakeDump();

    // Whether the first message of a dump has begun to arrive.
    bool HasBegun() const { return m_bInMessage || m_nMessages > 0; }
    bool IsComplete() const;
    // The bytes of the dump gathered so far: more of them show that the dump goes on.
    std::size_t GetByteCount() const { return m_bytes.size(); }
    // What was passed over, or started again, since the last look: "passed over a SysEx message
    // of another device (it starts F0 7E 00 06 02 43 00)".
    std::vector<std::string> TakeNotes();
    // What became of a dump that stopped before its end: "the dump stopped after 6 of its 9
    // messages".
    std::string DescribeCutShort() const;

private:
    void TakeByte(unsigned char nByte);
    void EndMessage();
    // The message that began at m_nMessageStart is dropped, with a note saying why.
    void PassOver(const std::string& strWhy);
    // Of the message from nStart to the end of m_bytes: the length of its manufacturer ID,
    // whether it is long enough for the header of this family's messages, and the bytes of that
    // header that tell which device sent it (the manufacturer ID, the device ID and the product
    // ID), for a message that has one.
    std::size_t IdLength(std::size_t nStart) const;
    bool HasHeader(std::size_t nStart) const;
    std::vector<unsigned char> SenderOf(std::size_t nStart) const;

    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_sender;  // of the first message
    std::vector<unsigned char> m_waiting; // arrived after the dump was complete
    std::vector<std::string> m_notes;
    std::size_t m_nMessageStart = 0;
    int m_nMessages = 0;
    bool m_bInMessage = false;
};
