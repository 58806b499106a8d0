#include "preset/Param.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr BYTE kByteMask = 0xFF;

int NarrowestWidth(int nValue) {
    for (int nSize : {1, 2}) {
        if (ParamWidthHolds(nSize, nValue)) {
            return nSize;
        }
    }
    return kParamMaxWidth;
}
} // namespace

bool ParamWidthHolds(int nSize, int nValue) {
    switch (nSize) {
    case 0:
        return nValue >= 0 && nValue <= kParamShortMax;
    case 1:
        return nValue >= 0 && nValue <= 0xFF;
    case 2:
        return nValue >= 0 && nValue <= 0xFFFF;
    case 3:
        return nValue >= 0 && nValue <= 0xFFFFFF;
    case kParamMaxWidth:
        return true;
    default:
        return false;
    }
}

BYTE ReadFieldByte(CSysExFile<CQuarnSysExMsg>& file) {
    BYTE nByte = 0;
    if (file.Read(&nByte, 1) != 1) {
        CSysExException::Throw(CSysExException::corruptData);
    }
    return nByte;
}

void WriteFieldByte(CSysExFile<CQuarnSysExMsg>& file, BYTE nValue) {
    file.Write(&nValue, 1);
}

tagPARAM ReadParam(CSysExFile<CQuarnSysExMsg>& file) {
    const BYTE nLead = ReadFieldByte(file);
    if (nLead <= kParamShortMax) {
        return tagPARAM{nLead, 0};
    }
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

void WriteParam(CSysExFile<CQuarnSysExMsg>& file, const tagPARAM& param) {
    const int nSize =
        ParamWidthHolds(param.nSize, param.nValue) ? param.nSize : NarrowestWidth(param.nValue);
    if (nSize == 0) {
        WriteFieldByte(file, static_cast<BYTE>(param.nValue));
        return;
    }
    WriteFieldByte(file, static_cast<BYTE>(kParamLongForm | nSize));
    BYTE bytes[kParamMaxWidth] = {};
    const auto nValue = static_cast<std::uint32_t>(param.nValue);
    for (int k = 0; k < nSize; ++k) {
        bytes[k] = static_cast<BYTE>((nValue >> (kBitsPerByte * k)) & kByteMask);
    }
    file.WriteSwapped(bytes, static_cast<UINT>(nSize));
}
