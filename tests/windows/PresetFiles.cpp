/*
 * Finds the example presets, and takes preset files apart or builds messages so that tests can
 * check and damage them. A file is treated as a run of messages that each end in F7: SplitMessages
 * cuts it, ProductOfMessage checks one message's frame, and IsPresetOf uses both to judge a whole
 * file. ExamplePaths and ProductOf go by file extension, through kProducts.
 */
#include "PresetFiles.h"

#include "ConvertPresetDll.h"

#include <windows.h>

#include <algorithm>

namespace {
constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
constexpr std::uint8_t kManufacturerId = 0x7D;
constexpr std::uint8_t kDataMask = 0x7F;
// F0 00 00 7D device product procedure.
constexpr std::size_t kProductOffset = 5;
constexpr std::size_t kHeaderLength = 7;
constexpr int kPresetMessageCount = 9;
constexpr std::size_t kExtensionLength = 4;
} // namespace

// Extensions must be lower case and four characters long, because ProductOf compares them with the
// lowered last four characters of a path.
const tagPRODUCT kProducts[4] = {
    {".vxa", 0x56, 1},
    {".vxb", 0x57, 2},
    {".vxc", 0x5A, 4},
    {".vxd", 0x58, 8},
};

std::vector<std::string> ExamplePaths() {
    const std::string strFolder = ProgramFolder() + "\\examples";
    std::vector<std::string> paths;
    for (const std::string& strName : FolderEntries(strFolder)) {
        if (ProductOf(strName) != nullptr) {
            paths.push_back(strFolder + "\\" + strName);
        }
    }
    // Without this, a loop over the examples would pass without having tested anything.
    EXPECT_FALSE(paths.empty()) << "no example presets in " << strFolder;
    return paths;
}

const tagPRODUCT* ProductOf(const std::string& strPath) {
    // A shorter path would make the subtraction below wrap around and substr throw.
    if (strPath.size() < kExtensionLength) {
        return nullptr;
    }
    std::string strEnding = strPath.substr(strPath.size() - kExtensionLength);
    // Lowers ASCII letters only, whatever the locale: "b.Vxb" matches .vxb, while "b.vxa.bak" ends
    // in .bak and has no product.
    std::transform(strEnding.begin(), strEnding.end(), strEnding.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    for (const tagPRODUCT& product : kProducts) {
        if (strEnding == product.lpszExtension) {
            return &product;
        }
    }
    return nullptr;
}

std::vector<Message> SplitMessages(const Bytes& file) {
    std::vector<Message> messages;
    Message current;
    for (std::uint8_t b : file) {
        current.push_back(b);
        if (b == kEnd) {
            messages.push_back(current);
            current.clear();
        }
    }
    // An unclosed tail is kept as a message of its own, so JoinMessages gives back the same bytes
    // and ProductOfMessage turns the tail down for its missing F7.
    if (!current.empty()) {
        messages.push_back(current);
    }
    return messages;
}

Bytes JoinMessages(const std::vector<Message>& messages) {
    Bytes file;
    for (const Message& message : messages) {
        file.insert(file.end(), message.begin(), message.end());
    }
    return file;
}

int ProductOfMessage(const Message& message) {
    // The length is tested first, which makes the indexed reads valid for an empty or short
    // message. The -1 returned otherwise equals no byte value.
    const bool bFramed = message.size() > kHeaderLength && message.front() == kStart &&
                         message[1] == 0 && message[2] == 0 && message[3] == kManufacturerId &&
                         message.back() == kEnd;
    return bFramed ? message[kProductOffset] : -1;
}

// Builds a complete 11-byte message: seven header bytes, two for the payload, the checksum and F7.
// A payload of 0x85 is sent as 40 05.
Message OneByteMessage(std::uint8_t nDeviceId, std::uint8_t nProductId, std::uint8_t nProcedureId,
                       std::uint8_t nPayload) {
    // The payload as one group: its high bit first, then its low seven bits.
    const std::uint8_t nHighBits = (nPayload & 0x80) ? 0x40 : 0x00;
    Message message = {kStart,          0x00,      0x00,
                       kManufacturerId, nDeviceId, nProductId,
                       nProcedureId,    nHighBits, static_cast<std::uint8_t>(nPayload & kDataMask)};
    // The checksum is the XOR of all bytes after F0 up to the payload. Device 00, product 5A,
    // procedure 24 and payload 00 give 7D ^ 5A ^ 24 = 03.
    std::uint8_t nSum = 0;
    for (std::size_t i = 1; i < message.size(); ++i) {
        nSum ^= message[i];
    }
    message.push_back(nSum & kDataMask);
    message.push_back(kEnd);
    return message;
}

::testing::AssertionResult IsPresetOf(const Bytes& file, int nProductId) {
    const std::vector<Message> messages = SplitMessages(file);
    // An empty file gives no messages and fails here.
    if (messages.size() != kPresetMessageCount) {
        return ::testing::AssertionFailure()
               << messages.size() << " messages instead of " << kPresetMessageCount << ":\n"
               << HexDump(file);
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (ProductOfMessage(messages[i]) != nProductId) {
            return ::testing::AssertionFailure()
                   << "message " << i << " is not one of product " << nProductId << ":\n"
                   << HexDump(messages[i]);
        }
    }
    return ::testing::AssertionSuccess();
}
