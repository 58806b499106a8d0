#pragma once
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

// One parameter value with the width it is encoded in: 0 for the one-byte short form, 1 to 4
// for a lead byte 0x80 + width followed by that many value bytes.
struct tagPARAM {
    int nValue;
    int nSize;
};

constexpr BYTE kParamLongForm = 0x80;
constexpr BYTE kParamShortMax = 0x7F;
constexpr int kParamMaxWidth = 4;

// Reads one value at the read position of the current message.
tagPARAM ReadParam(CSysExFile<CQuarnSysExMsg>& file);
// Appends one value at the write position, in its own width when that holds the value, in the
// narrowest of widths 1, 2 and 4 that does otherwise.
void WriteParam(CSysExFile<CQuarnSysExMsg>& file, const tagPARAM& param);

// Whether a width holds a value: 0 holds 0 to 127, 1 to 255, 2 to 65535, 3 to 0xFFFFFF; 4 any.
bool ParamWidthHolds(int nSize, int nValue);

// One-byte fields of a record; the payload's end raises the corrupt-data error.
BYTE ReadFieldByte(CSysExFile<CQuarnSysExMsg>& file);
void WriteFieldByte(CSysExFile<CQuarnSysExMsg>& file, BYTE nValue);
