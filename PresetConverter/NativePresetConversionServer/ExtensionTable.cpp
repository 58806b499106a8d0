/*
 * Finds the product and result bit for a destination by comparing the path's ending with a fixed
 * table.
 */
#include "ExtensionTable.h"

#include "NativePresetConversionServer.h"
#include "preset/Products.h"

namespace {
const tagEXTENSION_ROW kRows[CExtensionTable::kRowCount] = {
    {".vxa", kProduct56, PRESETCONV_WROTE_0x56},
    {".vxb", kProduct57, PRESETCONV_WROTE_0x57},
    {".vxc", kProduct5A, PRESETCONV_WROTE_0x5A},
    {".vxd", kProduct58, PRESETCONV_WROTE_0x58},
};
} // namespace

const tagEXTENSION_ROW (&CExtensionTable::Rows())[kRowCount] {
    return kRows;
}

const tagEXTENSION_ROW* CExtensionTable::FindByEnding(const CString& strPath) {
    // The copy is lower-cased, not the path: "A.VXB" matches ".vxb", while "a.vxbx" is cut to
    // "vxbx" and gives null.
    CString strEnding = strPath.Right(kEndingLength);
    strEnding.MakeLower();
    for (const tagEXTENSION_ROW& row : kRows) {
        if (strEnding == row.lpszExtension) {
            return &row;
        }
    }
    return nullptr;
}
