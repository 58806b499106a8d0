#pragma once
// Mutated preset files reach the preset reader only when every message passes its checksum test,
// so the preset-level fuzz targets mend each message's checksum byte before the file is loaded,
// as image-format fuzzers mend their CRCs.

#include "platform/Types.h"

#include <cstddef>
#include <vector>

using WireBytes = std::vector<BYTE>;

// The bytes cut at every 0xF7, with the checksum byte of each piece (the one before its 0xF7)
// set so that the XOR of the piece from its second byte to the checksum, in its low seven bits,
// is zero. Bit 7 of the checksum byte, which the test ignores, is kept, unless the mended byte
// would read as a closing 0xF7. Pieces too short for a checksum, and bytes after the last 0xF7,
// stay as they are.
WireBytes RepairChecksums(const BYTE* pData, std::size_t nSize);
