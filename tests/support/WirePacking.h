#pragma once
// The form a payload travels in on the wire, written out by hand for the fixtures and the
// fuzzers alike, sharing no code with the library: groups of seven bytes, each after a byte
// holding their high bits (the group's first byte in bit 6), and a checksum whose low seven bits
// XOR with every byte after the 0xF0 to zero.

#include "platform/Types.h"
#include "support/TestFiles.h"

#include <cstddef>

// The payload packed, without the message's header, checksum and 0xF7.
Bytes PackPayload(const Bytes& payload);
// The payload of nLength packed bytes; a last group may be cut short.
Bytes UnpackPayload(const BYTE* pPacked, std::size_t nLength);
// The low seven bits of the XOR of the bytes from pFrom up to pTo: the checksum that makes the
// XOR of them and it zero, or, with the checksum among them, zero when it is right.
BYTE WireChecksum(const BYTE* pFrom, const BYTE* pTo);
