/*
 * Decodes and encodes the variable-width values that module and modifier records contain.
 * ReadParam keeps the width it found in nSize, so that EncodeParam can give an unchanged value
 * back in the same form. WriteParam only passes EncodeParam's bytes on to the file.
 */
#include "preset/Param.h"

namespace {

// 128 gives 1 and 300 gives 2; 70000 or a negative value gives 4, as width 3 is not tried.
int NarrowestWidth(int nValue) {
    for (int nSize : {1, 2}) {
        if (ParamWidthHolds(nSize, nValue)) {
            return nSize;
        }
    }
    return kParamMaxWidth;
}
} // namespace

tagPARAM ReadParam(CSysExFile<CQuarnSysExMsg>& file) {
    const BYTE nLead = ReadFieldByte(file);
    if (nLead <= kParamShortMax) {
        return tagPARAM{nLead, 0};
    }
    // The low seven bits are the width: 0x82 gives 2, while 0x80 and 0x85 are refused.
    const int nSize = nLead & kParamShortMax;
    if (nSize == 0 || nSize > kParamMaxWidth) {
        CSysExException::Throw(CSysExException::badFormat);
    }
    // The value bytes come in pairs, high byte first, the low pair first.
    BYTE bytes[kParamMaxWidth] = {};
    if (file.ReadSwapped(bytes, static_cast<UINT>(nSize)) < static_cast<UINT>(nSize)) {
        CSysExException::Throw(CSysExException::corruptData);
    }
    std::uint32_t nValue = 0;
    for (int k = 0; k < nSize; ++k) {
        nValue |= static_cast<std::uint32_t>(bytes[k]) << (kBitsPerByte * k);
    }
    return tagPARAM{static_cast<int>(nValue), nSize};
}

int EncodeParam(const tagPARAM& param, BYTE* pOut) {
    const int nSize =
        ParamWidthHolds(param.nSize, param.nValue) ? param.nSize : NarrowestWidth(param.nValue);
    if (nSize == 0) {
        pOut[0] = static_cast<BYTE>(param.nValue);
        return 1;
    }
    // The value's bytes, low first, in pairs exchanged as WriteSwapped writes them.
    pOut[0] = static_cast<BYTE>(kParamLongForm | nSize);
    const auto nValue = static_cast<std::uint32_t>(param.nValue);
    for (int k = 0; k < nSize; ++k) {
        // With width 3, 0x010203 goes out as 02 03 01: the two low bytes change places and 01 has
        // no partner.
        const int nAt = (k ^ 1) < nSize ? k ^ 1 : k; // an odd last byte stays where it is
        pOut[1 + nAt] = static_cast<BYTE>((nValue >> (kBitsPerByte * k)) & kByteMask);
    }
    return 1 + nSize;
}

void WriteParam(CSysExFile<CQuarnSysExMsg>& file, const tagPARAM& param) {
    BYTE bytes[kParamMaxBytes];
    file.Write(bytes, static_cast<UINT>(EncodeParam(param, bytes)));
}
