#pragma once
#include "platform/String.h"

// One row of the destination extension table: an extension, the product it names and the
// product's bit in ConvertPreset's result.
struct tagEXTENSION_ROW {
    const char* lpszExtension;
    int nProduct;
    int nBit;
};

// The fixed table that tells from a destination's ending which product it is meant for.
class CExtensionTable {
public:
    static constexpr int kRowCount = 4;
    // A destination's ending: its last four characters, or the whole path when shorter.
    static constexpr int kEndingLength = 4;

    // The rows in the order they are walked: 0x5A comes before 0x58.
    static const tagEXTENSION_ROW (&Rows())[kRowCount];
    // The first row whose extension equals the path's ending, lower-cased; null when none does.
    static const tagEXTENSION_ROW* FindByEnding(const CString& strPath);
};
