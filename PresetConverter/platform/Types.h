#pragma once
// The integer and boolean types the system is written in, sized as on the 32-bit target.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using UINT = unsigned int;
#if defined(_WIN32)
using LONG = long; // 32 bits there too, and the very type of the system's headers
#else
using LONG = std::int32_t;
#endif
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;

constexpr int kBitsPerByte = 8;
constexpr BYTE kByteMask = 0xFF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Message-box style of an error report: an OK button only.
constexpr UINT kReportOkOnly = 0;
