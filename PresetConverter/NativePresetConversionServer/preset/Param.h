#pragma once
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

// One parameter value with the width it is encoded in: 0 for the one-byte short form, 1 to 4
// for a lead byte 0x80 + width followed by that many value bytes.
struct tagPARAM {
    int nValue;
    int nSize;
};

// The value that conversion gives the parameters it adds, in the one-byte short form.
constexpr tagPARAM kZeroParam = {0, 0};

constexpr BYTE kParamLongForm = 0x80;
constexpr BYTE kParamShortMax = 0x7F;
constexpr int kParamMaxWidth = 4;

// Reads one value at the read position of the current message.
tagPARAM ReadParam(CSysExFile<CQuarnSysExMsg>& file);
// Appends one value at the write position, in its own width when that holds the value, in the
// narrowest of widths 1, 2 and 4 that does otherwise.
void WriteParam(CSysExFile<CQuarnSysExMsg>& file, const tagPARAM& param);

// The most bytes one value takes: its lead byte and four value bytes.
constexpr int kParamMaxBytes = 1 + kParamMaxWidth;
// Puts one value at pOut as WriteParam writes it; returns the count of bytes put, at most
// kParamMaxBytes. Records are put together this way and written at once.
int EncodeParam(const tagPARAM& param, BYTE* pOut);

// Whether a width holds a value: 0 holds 0 to 127, 1 to 255, 2 to 65535, 3 to 0xFFFFFF; 4 any.
inline bool ParamWidthHolds(int nSize, int nValue) {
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

// One-byte fields of a record, the most frequent reads and writes of a payload; the payload's
// end raises the corrupt-data error.
inline BYTE ReadFieldByte(CSysExFile<CQuarnSysExMsg>& file) {
    BYTE nByte = 0;
    if (file.Read(&nByte, 1) != 1) {
        CSysExException::Throw(CSysExException::corruptData);
    }
    return nByte;
}

inline void WriteFieldByte(CSysExFile<CQuarnSysExMsg>& file, BYTE nValue) {
    file.Write(&nValue, 1);
}
