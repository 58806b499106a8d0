// Gathering a dump from an input port's traffic: the preset's bytes exactly, whatever else comes
// between and inside its messages and however the system cuts it up; a clear failure for a dump
// cut short or one that is not of this family.

#include "midi/DumpCollector.h"
#include "midi/MidiError.h"
#include "support/PresetBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using Chunks = std::vector<Bytes>;

// A real-time status byte, which MIDI lets stand anywhere, even between the bytes of a SysEx
// message. The cases rely on that: this byte and kActiveSensing must neither end a message nor end
// up in the dump.
constexpr BYTE kClock = 0xF8;
constexpr BYTE kActiveSensing = 0xFE;
const Bytes kNoteOn = {0x90, 0x3C, 0x64};
// A controller and then data bytes that go on under running status.
const Bytes kControllers = {0xB0, 0x07, 0x64, 0x07, 0x50};
// Counted from the F0 at 0, so it points at p; a case overwrites this one byte to make a message
// come from another product.
constexpr std::size_t kProductIndex = 5; // F0 00 00 7D d p r

// Builds one preset and keeps its encoded messages apart, in dump order, so that a case can drop,
// cut or alter one by its index.
std::vector<Bytes> Messages() {
    CPresetSpec spec;
    spec.m_strName = "Dump";
    spec.AddModule({0x14, 0, 2101, {{127, 0}, {300, 2}}});
    spec.AddModifier({130, {{0, 0}}, {{0, 1, {0, 0}, {255, 1}}}});
    std::vector<Bytes> messages;
    for (const CMessageSpec& message : PresetMessages(spec)) {
        messages.push_back(EncodeMessage(message));
    }
    return messages;
}

// Reads the first nCount messages without a bounds check, so nCount must not exceed
// messages.size().
Bytes Joined(const std::vector<Bytes>& messages, std::size_t nCount = kPresetMsgCount) {
    Bytes bytes;
    for (std::size_t i = 0; i < nCount; ++i) {
        bytes.insert(bytes.end(), messages[i].begin(), messages[i].end());
    }
    return bytes;
}

// Selects which of the collector's answers the test checks after feeding it a case.
enum Outcome {
    kWhole,    // the whole preset arrives
    kCutShort, // a dump began and stopped: the text is DescribeCutShort's
    kNothing,  // no dump began
    kRaised,   // the text is in the failure's
};

struct tagCASE {
    const char* lpszName;
    // Makes the stream from the undamaged messages; each chunk it returns goes to the collector in
    // one Take call.
    std::function<Chunks(const std::vector<Bytes>&)> make;
    Outcome outcome;
    // Compared whole for kCutShort, looked for inside the failure's text for kRaised, and not
    // looked at for the other outcomes.
    const char* lpszText;
    const char* lpszNote; // in one of the notes; empty: no note
};

// A SysEx message of another maker: a Universal Identity Reply.
const Bytes kIdentityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x43, 0x00,
                              0x41, 0x12, 0x00, 0x00, 0x00, 0x01, 0xF7};

// Takes its lead-in by value, so it can append the whole dump to it and return it. The lead-in may
// itself be the start of a dump, as in RestartedAfterFour.
Chunks After(Chunks chunks, const std::vector<Bytes>& m) {
    chunks.insert(chunks.end(), m.begin(), m.end());
    return chunks;
}

const tagCASE kCases[] = {
    {"OneMessageAtATime", [](const std::vector<Bytes>& m) { return Chunks(m.begin(), m.end()); },
     kWhole, "", ""},
    {"OtherTrafficBetween",
     [](const std::vector<Bytes>& m) {
         Chunks chunks = {{kClock}, kNoteOn, kControllers};
         for (const Bytes& message : m) {
             chunks.push_back(message);
             chunks.push_back({kActiveSensing});
             // These also follow the last message, so Take has to go on answering true for a
             // finished dump when later traffic comes.
             chunks.push_back({0x07, 0x10}); // running-status data, no status byte
         }
         return chunks;
     },
     kWhole, "", ""},
    {"RealTimeInsideAMessage",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // The two bytes go in after the third message's fourth byte, within its header, and must
         // be missing from the dump taken.
         chunks[2].insert(chunks[2].begin() + 4, {kClock, kActiveSensing});
         return chunks;
     },
     kWhole, "", ""},
    {"InPiecesOfFiveBytes",
     [](const std::vector<Bytes>& m) {
         const Bytes all = Joined(m);
         Chunks chunks;
         for (std::size_t i = 0; i < all.size(); i += 5) {
             // The cuts ignore where messages end, and std::min keeps the last piece inside the
             // data: 12 bytes would give 0-5, 5-10 and 10-12.
             chunks.emplace_back(all.begin() + i, all.begin() + std::min(all.size(), i + 5));
         }
         return chunks;
     },
     kWhole, "", ""},
    {"CutAfterSix", [](const std::vector<Bytes>& m) { return Chunks(m.begin(), m.begin() + 6); },
     kCutShort, "the dump stopped after 6 of its 9 messages", ""},
    {"CutInsideTheSeventh",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.begin() + 6);
         // Five bytes of the seventh message with no F7, so six messages are whole and the seventh
         // is open when the stream stops.
         chunks.emplace_back(m[6].begin(), m[6].begin() + 5);
         return chunks;
     },
     kCutShort, "the dump stopped inside message 7 of 9, after 6 of its 9 messages", ""},
    {"AnotherMakerFirst",
     [](const std::vector<Bytes>& m) {
         return After({{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}, m);
     },
     kWhole, "", "passed over a SysEx message of another device (it starts F0 43 10 4C 00 00 7E)"},
    {"AnIdentityReplyFirst", [](const std::vector<Bytes>& m) { return After({kIdentityReply}, m); },
     kWhole, "", "passed over a SysEx message of another device (it starts F0 7E 00 06 02 43 00)"},
    {"TooShortForAHeaderFirst",
     [](const std::vector<Bytes>& m) {
         return After({{0xF0, 0x7D, 0xF7}}, m);
     },
     kWhole, "", "passed over a SysEx message too short for a header (F0 7D F7)"},
    {"BrokenOffBeforeTheDump",
     [](const std::vector<Bytes>& m) {
         return After({{0xF0, 0x43, 0x10}, kNoteOn}, m);
     },
     kWhole, "", "passed over a SysEx message broken off by other MIDI data (status byte 90)"},
    {"AMessageWithoutItsEndBeforeTheDump",
     [](const std::vector<Bytes>& m) {
         // The F0 that breaks this message off is also the first byte of the dump's header
         // message; it has to count as both, or the dump would not arrive whole.
         return After({{0xF0, 0x43, 0x10, 0x4C}}, m);
     },
     kWhole, "", "passed over a SysEx message broken off by other MIDI data (status byte F0)"},
    {"NoHeaderAtAll", [](const std::vector<Bytes>& m) { return Chunks(m.begin() + 1, m.end()); },
     kNothing, "", "a preset dump starts with a preset's header message"},
    {"RestartedAfterFour",
     [](const std::vector<Bytes>& m) { return After(Chunks(m.begin(), m.begin() + 4), m); }, kWhole,
     "", "the dump started again after 4 of its 9 messages: a preset's header arrived"},
    {"AnotherProductInTheMiddle",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // Works only while the preset from Messages() has a product other than 0x57.
         chunks[3][kProductIndex] = 0x57;
         return chunks;
     },
     kRaised, "message 4 of 9 of the dump came from another device", ""},
    {"BrokenOffByANote",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // The same kind of break gives only a note before a dump begins; inside a dump it raises
         // a failure.
         chunks[1].insert(chunks[1].begin() + 6, kNoteOn.begin(), kNoteOn.end());
         return chunks;
     },
     kRaised, "message 2 of 9 of the dump was broken off by other MIDI data (status byte 90)", ""},
    {"TooShortForAHeaderInTheMiddle",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.begin() + 2);
         chunks.push_back({0xF0, 0x7D, 0xF7});
         return chunks;
     },
     kRaised, "message 3 of 9 of the dump is too short for a header (F0 7D F7)", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of tagCASE;
// without it a failing case would be printed as raw bytes.
void PrintTo(const tagCASE& c, std::ostream* pOut) {
    *pOut << c.lpszName;
}

class DumpCollectorTest : public testing::TestWithParam<tagCASE> {};

TEST_P(DumpCollectorTest, TakesThePresetOrTellsWhyNot) {
    const tagCASE& c = GetParam();
    const std::vector<Bytes> messages = Messages();
    CDumpCollector collector;
    std::string strRaised;
    bool bComplete = false;
    try {
        for (const Bytes& chunk : c.make(messages)) {
            // Keeps only the last call's answer. A failure ends the feeding, and the chunks left
            // over are never given.
            bComplete = collector.Take(std::vector<unsigned char>(chunk.begin(), chunk.end()));
        }
    } catch (const CMidiError& error) {
        strRaised = error.what();
    }
    std::string strNotes;
    // Notes are collected after a failure too, so a raised case also proves that it left no
    // unexpected note.
    for (const std::string& strNote : collector.TakeNotes()) {
        strNotes += strNote + "\n";
    }
    // An empty lpszNote demands no notes at all, whereas a given one need only appear among them.
    if (*c.lpszNote == '\0') {
        EXPECT_EQ("", strNotes);
    } else {
        EXPECT_NE(std::string::npos, strNotes.find(c.lpszNote)) << strNotes;
    }
    if (c.outcome == kRaised) {
        EXPECT_NE(std::string::npos, strRaised.find(c.lpszText)) << strRaised;
        return;
    }
    EXPECT_EQ("", strRaised);
    EXPECT_EQ(c.outcome == kWhole, bComplete);
    // A finished dump still counts as begun until it is taken, so this must come before TakeDump.
    EXPECT_EQ(c.outcome != kNothing, collector.HasBegun());
    if (c.outcome == kWhole) {
        const std::vector<unsigned char> dump = collector.TakeDump();
        EXPECT_TRUE(SameBytes(Joined(messages), Bytes(dump.begin(), dump.end())));
    } else if (c.outcome == kCutShort) {
        EXPECT_EQ(c.lpszText, collector.DescribeCutShort());
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, DumpCollectorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tagCASE>& info) {
                             // These become test names, so each lpszName must be unique and hold
                             // no spaces or punctuation.
                             return std::string(info.param.lpszName);
                         });

TEST(DumpCollector, DumpsBackToBackComeOneAfterTheOther) {
    const std::vector<Bytes> messages = Messages();
    Bytes both = Joined(messages);
    both.insert(both.end(), both.begin(), both.end());
    both.push_back(kClock);
    both.insert(both.end(), messages[0].begin(), messages[0].end());
    CDumpCollector collector;
    // One call brings two whole dumps, a clock byte and a third dump's header message; only the
    // first dump is handed out by the next TakeDump.
    ASSERT_TRUE(collector.Take(std::vector<unsigned char>(both.begin(), both.end())));
    const std::vector<unsigned char> first = collector.TakeDump();
    // No new bytes are needed: the second dump came with the first call and was kept when the
    // first was taken.
    ASSERT_TRUE(collector.Take({}));
    const std::vector<unsigned char> second = collector.TakeDump();
    EXPECT_TRUE(SameBytes(Joined(messages), Bytes(first.begin(), first.end())));
    EXPECT_TRUE(SameBytes(Joined(messages), Bytes(second.begin(), second.end())));
    // The third has begun, with its header.
    EXPECT_FALSE(collector.Take({}));
    EXPECT_TRUE(collector.HasBegun());
    EXPECT_EQ("the dump stopped after 1 of its 9 messages", collector.DescribeCutShort());
}

TEST(DumpCollector, NothingBegunWhileOnlyOtherTrafficComes) {
    CDumpCollector collector;
    // A note on and a note off among real-time bytes, with no F0 anywhere, so no message can
    // start.
    EXPECT_FALSE(collector.Take({kClock, 0x90, 0x3C, 0x64, kActiveSensing, 0x80, 0x3C, 0x00}));
    EXPECT_FALSE(collector.HasBegun());
}
} // namespace
