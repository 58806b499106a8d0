#pragma once
// The ends of what each width of a parameter value holds, which the tests and the fuzzers take
// values from: every limit, and kValueSpread values either side of it.

#include <climits>
#include <cstdint>
#include <vector>

inline constexpr long long kValueLimits[] = {0,     127,      128,       255,     256,    65535,
                                             65536, 0xFFFFFF, 0x1000000, INT_MAX, INT_MIN};
inline constexpr int kValueSpread = 3;
// The largest value of widths 0 to 3; width 4 holds any.
inline constexpr long long kWidthMax[] = {0x7F, 0xFF, 0xFFFF, 0xFFFFFF};
inline constexpr int kLongestWidth = 4;

// Whether a width from 0 to 4 holds the value.
inline bool WidthHolds(int nSize, int nValue) {
    return nSize >= kLongestWidth || (nValue >= 0 && nValue <= kWidthMax[nSize]);
}

// A value wrapped into 32 bits, as a 32-bit host's arithmetic does.
inline int Wrapped32(long long nValue) {
    return static_cast<int>(static_cast<std::uint32_t>(nValue));
}

// Every limit and the values either side of it, wrapped into 32 bits.
inline std::vector<int> ValuesAroundTheLimits() {
    std::vector<int> values;
    for (long long nLimit : kValueLimits) {
        for (long long d = -kValueSpread; d <= kValueSpread; ++d) {
            values.push_back(Wrapped32(nLimit + d));
        }
    }
    return values;
}
