#pragma once
// The product ID bytes of the family's models.

constexpr int kProduct56 = 0x56;
constexpr int kProduct57 = 0x57;
constexpr int kProduct58 = 0x58;
constexpr int kProduct5A = 0x5A;

// The two layouts of the family: the older products' and the newer ones'.
inline bool IsOld(int nProduct) {
    return nProduct == kProduct56 || nProduct == kProduct58;
}
inline bool IsNew(int nProduct) {
    return nProduct == kProduct57 || nProduct == kProduct5A;
}
