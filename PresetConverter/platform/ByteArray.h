#pragma once
#include "platform/Array.h"

// Growable array of bytes: message bytes, payloads, raw blocks, a file's load accumulator.
using CByteArray = CArray<BYTE, BYTE>;
