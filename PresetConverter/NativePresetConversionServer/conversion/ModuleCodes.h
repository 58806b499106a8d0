#pragma once
#include "platform/Types.h"

// Module type codes, effect numbers, the modifier kind and the parameter counts that the
// conversion rules name.

constexpr BYTE kType14 = 0x14;
constexpr BYTE kTypeQ = 0x51;
constexpr BYTE kTypeR = 0x52;
constexpr BYTE kTypeS = 0x53;
constexpr BYTE kTypeW = 0x57; // 'S' to 'W' share their flag parameter
constexpr BYTE kTypeD = 0x64;
constexpr BYTE kTypeN = 0x6E;

constexpr WORD kEffect100 = 100; // type 0x14 on 0x56
constexpr WORD kEffect101 = 101; // type 0x14 on 0x58
constexpr WORD kEffect102 = 102; // type 0x14 on 0x57 and 0x5A
constexpr WORD kEffect600 = 600;
constexpr WORD kEffect601 = 601;
constexpr WORD kEffect900 = 900;
constexpr WORD kEffect2000 = 2000;
constexpr WORD kEffect2100 = 2100;
constexpr WORD kEffect2101 = 2101;

constexpr BYTE kModifierKind130 = 130;

// Zero parameters of the 'd' module (and of module 4 once split) and of the 'n' module that
// conversion creates.
constexpr int kDModuleParams = 5;
constexpr int kNModuleParams = 2;

// The new index of a module or a parameter that does not survive a conversion: a link to it
// cannot follow.
constexpr int kCannotFollow = -1;
