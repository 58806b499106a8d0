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

// Bytes from F8 up are MIDI real-time messages, one byte long, which may turn up even between the
// bytes of a SysEx message.
constexpr BYTE kClock = 0xF8;
constexpr BYTE kActiveSensing = 0xFE;
const Bytes kNoteOn = {0x90, 0x3C, 0x64};
// A controller and then data bytes that go on under running status.
const Bytes kControllers = {0xB0, 0x07, 0x64, 0x07, 0x50};
// Counted from the F0, which is index 0.
constexpr std::size_t kProductIndex = 5; // F0 00 00 7D d p r

// Encodes the messages of one preset separately, so that a case can cut, reorder or spoil a single
// one. The product is left at the spec's default.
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

// Joins the first nCount messages into the bytes a complete dump should yield. The count must not
// exceed messages.size(), as the index is not checked.
Bytes Joined(const std::vector<Bytes>& messages, std::size_t nCount = kPresetMsgCount) {
    Bytes bytes;
    for (std::size_t i = 0; i < nCount; ++i) {
        bytes.insert(bytes.end(), messages[i].begin(), messages[i].end());
    }
    return bytes;
}

struct tagCASE {
    const char* lpszName;
    std::function<Chunks(const std::vector<Bytes>&)> make;
    // Empty: the whole preset arrives. Otherwise the failure's text, or the cut-short text.
    const char* lpszFailure;
    // Tells the two kinds of failure apart: true means Take throws a CMidiError containing
    // lpszFailure; false with a text means Take accepts what came and DescribeCutShort returns
    // exactly that text.
    bool bRaises;
};

const tagCASE kCases[] = {
    {"OneMessageAtATime", [](const std::vector<Bytes>& m) { return Chunks(m.begin(), m.end()); },
     "", false},
    {"OtherTrafficBetween",
     [](const std::vector<Bytes>& m) {
         // The stream opens with traffic that belongs to no dump, so the collector has to skip it
         // before the first F0.
         Chunks chunks = {{kClock}, kNoteOn, kControllers};
         for (const Bytes& message : m) {
             chunks.push_back(message);
             chunks.push_back({kActiveSensing});
             chunks.push_back({0x07, 0x10}); // running-status data, no status byte
         }
         return chunks;
     },
     "", false},
    {"RealTimeInsideAMessage",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // Puts two real-time bytes before the fifth byte of the third message. The result is
         // still compared with the untouched messages, so they must be dropped without ending the
         // message.
         chunks[2].insert(chunks[2].begin() + 4, {kClock, kActiveSensing});
         return chunks;
     },
     "", false},
    {"InPiecesOfFiveBytes",
     [](const std::vector<Bytes>& m) {
         const Bytes all = Joined(m);
         Chunks chunks;
         // Pieces ignore message borders, so one can hold the end of a message and the start of
         // the next. The min keeps the last piece inside the buffer: with 12 bytes, the pieces
         // would be 0-5, 5-10 and 10-12.
         for (std::size_t i = 0; i < all.size(); i += 5) {
             chunks.emplace_back(all.begin() + i, all.begin() + std::min(all.size(), i + 5));
         }
         return chunks;
     },
     "", false},
    {"AllAtOnceWithMoreAfter",
     [](const std::vector<Bytes>& m) {
         Bytes all = Joined(m);
         // A second first message follows the complete dump in the same chunk; the collected bytes
         // must stop at the end of the ninth message.
         all.insert(all.end(), m[0].begin(), m[0].end());
         return Chunks{all};
     },
     "", false},
    {"CutAfterSix", [](const std::vector<Bytes>& m) { return Chunks(m.begin(), m.begin() + 6); },
     "the dump stopped after 6 of its 9 messages", false},
    {"CutInsideTheSeventh",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.begin() + 6);
         // Only the first five bytes of the seventh message arrive, without its F7, so six
         // messages are whole and one is open.
         chunks.emplace_back(m[6].begin(), m[6].begin() + 5);
         return chunks;
     },
     "the dump stopped inside message 7 of 9, after 6 of its 9 messages", false},
    {"AnotherDeviceFirst",
     [](const std::vector<Bytes>& m) {
         // A complete nine-byte SysEx message with another header; the expected text quotes its
         // first seven bytes. The preset that follows is not reached, because the exception ends
         // the feeding loop.
         Chunks chunks = {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}};
         chunks.insert(chunks.end(), m.begin(), m.end());
         return chunks;
     },
     "a SysEx message of another device arrived (it starts F0 43 10 4C 00 00 7E)", true},
    {"AnotherProductInTheMiddle",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // Index 3 is message 4 of the text. Its product byte now differs from that of the three
         // messages before it, which is what the collector has to notice.
         chunks[3][kProductIndex] = 0x57;
         return chunks;
     },
     "message 4 of 9 of the dump came from another device", true},
    {"NotAHeaderFirst", [](const std::vector<Bytes>& m) { return Chunks(m.begin() + 1, m.end()); },
     "a SysEx message of another device arrived", true},
    {"BrokenOffByANote",
     [](const std::vector<Bytes>& m) {
         Chunks chunks(m.begin(), m.end());
         // The note's status byte 90 lands inside message 2. Unlike a real-time byte it breaks the
         // SysEx message off, and the error names it.
         chunks[1].insert(chunks[1].begin() + 6, kNoteOn.begin(), kNoteOn.end());
         return chunks;
     },
     "message 2 of 9 of the dump was broken off by other MIDI data (status byte 90)", true},
    {"TooShortForAHeader",
     [](const std::vector<Bytes>&) {
         // Properly framed by F0 and F7, but three bytes cannot hold the seven-byte header.
         return Chunks{{0xF0, 0x7D, 0xF7}};
     },
     "message 1 of 9 of the dump is too short for a header (F0 7D F7)", true},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const tagCASE& c, std::ostream* pOut) {
    *pOut << c.lpszName;
}

class DumpCollectorTest : public testing::TestWithParam<tagCASE> {};

// Feeds the case's chunks to a fresh collector and then checks one of three outcomes: a raised
// error, a complete preset, or a dump that has begun but was cut short.
TEST_P(DumpCollectorTest, TakesThePresetOrTellsWhyNot) {
    const tagCASE& c = GetParam();
    const std::vector<Bytes> messages = Messages();
    CDumpCollector collector;
    std::string strRaised;
    try {
        for (const Bytes& chunk : c.make(messages)) {
            collector.Take(std::vector<unsigned char>(chunk.begin(), chunk.end()));
        }
    } catch (const CMidiError& error) {
        strRaised = error.what();
    }
    if (c.bRaises) {
        EXPECT_NE(std::string::npos, strRaised.find(c.lpszFailure)) << strRaised;
        return;
    }
    // A cut-short dump must not throw either: the collector cannot know that nothing more will
    // come, so its caller asks for the description.
    EXPECT_EQ("", strRaised);
    if (*c.lpszFailure == '\0') {
        ASSERT_TRUE(collector.IsComplete());
        EXPECT_TRUE(SameBytes(Joined(messages),
                              Bytes(collector.GetBytes().begin(), collector.GetBytes().end())));
    } else {
        EXPECT_TRUE(collector.HasBegun());
        EXPECT_FALSE(collector.IsComplete());
        EXPECT_EQ(c.lpszFailure, collector.DescribeCutShort());
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, DumpCollectorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tagCASE>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, which the lpszName of a new case must
                             // respect.
                             return std::string(info.param.lpszName);
                         });

TEST(DumpCollector, NothingBegunWhileOnlyOtherTrafficComes) {
    CDumpCollector collector;
    // Real-time bytes and two channel messages without an F0, so Take reports no complete dump and
    // none counts as begun.
    EXPECT_FALSE(collector.Take({kClock, 0x90, 0x3C, 0x64, kActiveSensing, 0x80, 0x3C, 0x00}));
    EXPECT_FALSE(collector.HasBegun());
}
} // namespace
