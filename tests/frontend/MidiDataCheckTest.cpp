// Whether a preset file can travel over MIDI: the first byte above 0x7F inside a message is
// found, in any message and any part of one, and named by the message, the file's byte and what
// it is; a file of data bytes alone, and the start and end bytes themselves, pass.

#include "frontend/MidiDataCheck.h"
#include "support/PresetBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {
constexpr BYTE kHighDevice = 0xA0;

// The preset's messages, each edited before they are joined.
Bytes Edited(const std::function<void(std::vector<CMessageSpec>&)>& editSpecs,
             const std::function<void(std::vector<Bytes>&)>& editBytes) {
    // editSpecs changes fields before the encoding, editBytes the finished bytes, which are not
    // encoded again, so a byte changed there leaves the checksum as it was. The parameter values
    // 127 and 300 lie at and above 0x7F, yet the unedited file must pass.
    CPresetSpec spec;
    spec.AddModule({0x14, 0, 2101, {{127, 0}, {300, 2}}});
    std::vector<CMessageSpec> specs = PresetMessages(spec);
    editSpecs(specs);
    std::vector<Bytes> messages;
    for (const CMessageSpec& message : specs) {
        messages.push_back(EncodeMessage(message));
    }
    editBytes(messages);
    Bytes file;
    for (const Bytes& message : messages) {
        file.insert(file.end(), message.begin(), message.end());
    }
    return file;
}

std::string Hex(int nByte) {
    char szByte[sizeof "0x00"];
    std::snprintf(szByte, sizeof szByte, "0x%02X", nByte);
    return szByte;
}

std::size_t StartOf(const std::vector<Bytes>& messages, std::size_t nMessage) {
    // nMessage counts from 0: StartOf(plain, 2) adds the lengths of the first two messages and
    // gives the file offset of the one that the texts call message 3.
    std::size_t nStart = 0;
    for (std::size_t i = 0; i < nMessage; ++i) {
        nStart += messages[i].size();
    }
    return nStart;
}

TEST(MidiDataCheck, NamesTheFirstByteThatIsNoDataByte) {
    const auto none = [](auto&) {};
    std::vector<Bytes> plain;
    // The joined file is dropped; the call serves to copy out the unedited messages, whose lengths
    // give the offsets expected below.
    Edited(none, [&](std::vector<Bytes>& m) { plain = m; });
    const std::size_t nThird = StartOf(plain, 2);
    const std::size_t nThirdLength = plain[2].size();
    struct tagCASE {
        const char* lpszName;
        Bytes file;
        std::string strWhy;
    };
    const tagCASE cases[] = {
        {"data bytes alone", Edited(none, none), ""},
        {"a device ID above 0x7F in every message",
         Edited(
             [](std::vector<CMessageSpec>& m) {
                 for (CMessageSpec& message : m) {
                     message.m_nDeviceId = kHighDevice;
                 }
             },
             none),
         "cannot travel over MIDI: message 1 of 9 holds 0xA0 at byte 4, its device ID, where "
         "MIDI carries bytes up to 0x7F alone"},
        {"a one-byte manufacturer ID, then the product",
         Edited(
             [](std::vector<CMessageSpec>& m) {
                 // A one-byte ID puts the start at 0, the ID at 1, the device at 2 and the product
                 // at 3, where a three-byte ID puts the device at 4. Message 1 is unchanged, so
                 // its plain length plus 3 is the offset.
                 m[1].m_bOneByteId = true;
                 m[1].m_nProductId = 0xD7;
             },
             none),
         "message 2 of 9 holds 0xD7 at byte " + std::to_string(plain[0].size() + 3) +
             ", its product ID"},
        {"the manufacturer ID", Edited(none, [](std::vector<Bytes>& m) { m[4][3] = 0xFD; }),
         "message 5 of 9 holds 0xFD at byte " + std::to_string(StartOf(plain, 4) + 3) +
             ", its manufacturer ID"},
        {"the checksum", Edited(none, [](std::vector<Bytes>& m) { m[2][m[2].size() - 2] |= 0x80; }),
         "message 3 of 9 holds " + Hex(plain[2][nThirdLength - 2] | 0x80) + " at byte " +
             std::to_string(nThird + nThirdLength - 2) + ", its checksum"},
        {"a data byte, and a later one",
         Edited(none,
                [](std::vector<Bytes>& m) {
                    // The later byte, in message 7, must not be the one named. It has the value of
                    // a start byte, yet the expected count stays 9.
                    m[2][8] = 0x90;
                    m[6][9] = 0xF0;
                }),
         "message 3 of 9 holds 0x90 at byte " + std::to_string(nThird + 8) + ", a data byte"},
    };
    for (const tagCASE& c : cases) {
        const std::string strWhy =
            CMidiDataCheck::WhyNot(std::vector<BYTE>(c.file.begin(), c.file.end()));
        // A search for an empty text succeeds in any string, so a file that passes needs an exact
        // comparison.
        if (c.strWhy.empty()) {
            EXPECT_EQ("", strWhy) << c.lpszName;
        } else {
            EXPECT_NE(std::string::npos, strWhy.find(c.strWhy)) << c.lpszName << ": " << strWhy;
        }
    }
}
} // namespace
