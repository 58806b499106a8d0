#pragma once
// Preset files as the tests see them: the example presets beside this program, the SysEx messages
// a file is cut into, and what a file holds. Bytes on disk, scratch folders and comparisons with
// a hex dump come from the test support (support/TestFiles.h).

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The example presets copied beside this program: their paths, at least one.
std::vector<std::string> ExamplePaths();

// The products of the destination extension table, in its order.
struct tagPRODUCT {
    const char* lpszExtension;
    std::uint8_t nProductId;
    std::int32_t nBit;
};
extern const tagPRODUCT kProducts[4];
// The product a path's extension names; NULL when it names none.
const tagPRODUCT* ProductOf(const std::string& strPath);

// One message of a file, 0xF0 to 0xF7.
using Message = Bytes;
std::vector<Message> SplitMessages(const Bytes& file);
Bytes JoinMessages(const std::vector<Message>& messages);
// The product byte of a message with the three-byte manufacturer ID (F0 00 00 7D d p r ...).
int ProductOfMessage(const Message& message);

// A message with the three-byte manufacturer ID, a one-byte payload and its checksum.
Message OneByteMessage(std::uint8_t nDeviceId, std::uint8_t nProductId, std::uint8_t nProcedureId,
                       std::uint8_t nPayload);

// A file of nine messages, each of the product nProductId.
::testing::AssertionResult IsPresetOf(const Bytes& file, int nProductId);
