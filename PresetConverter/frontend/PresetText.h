#pragma once
#include "preset/FxModule.h"
#include "preset/Modifier.h"

#include <string>

// The words that every front end shares for the parts of a preset, its codes and its counts, as
// people read them.
class CPresetText {
public:
    // A code or product ID as the library's failures name it: "0x14".
    static std::string Code(BYTE nCode);
    // A count as the library's failures give it: "1 parameter", "3 parameters".
    static std::string Count(int nCount, const char* lpszNoun);
    // A type code as its character where printable, and in hex: "'n' 0x6E", "0x14".
    static std::string Type(BYTE nType);
    // The printable character of a type code, or an empty string.
    static std::string TypeChar(BYTE nType);
    // A value in the one-byte short form bare, one in the long form with its width in bytes:
    // "64", "300[2]".
    static std::string Param(const tagPARAM& param);
    // "module 12 (type 'n' 0x6E, effect 2100)".
    static std::string Module(int nIndex, const CFxModule& module);
    // "modifier 1 (kind 130)".
    static std::string Modifier(int nIndex, const CModifier& modifier);
    // Where a link points, module:parameter, or "unassigned".
    static std::string LinkTarget(const tagPARAM_LINK& link);
    // "5", or "5-10" for a run of indices.
    static std::string Range(int nFirst, int nLast);
    // A preset's bytes taken as Latin-1 and written as UTF-8, so that any name can be shown.
    static std::string ToUtf8(const std::string& strBytes);
    // Text from outside (a path, a name made UTF-8, a failure that quotes them) as it may reach
    // a terminal, in the system's narrow text (CSystemText), or in UTF-8 where CUtf8Texts is in
    // force: its characters as they are, but control characters, which could drive the
    // terminal, and bytes that are not UTF-8 where text is UTF-8, written as "\x1B", and a
    // backslash as "\\", so that no text is shown as another is (but where a backslash
    // separates a path's names, as on Windows: there no name holds one, nor a control
    // character). Each text is shown once, where it is written out.
    static std::string Shown(const std::string& strText);
    // The same for a text that is no path, a preset's name: its backslashes escaped everywhere.
    static std::string ShownName(const std::string& strText);
    // A preset's name made UTF-8 as ShownName shows it, the same on every system: for a picture,
    // which any system may show.
    static std::string Printable(const std::string& strUtf8);
    // A path for a program that reads it, in JSON: in UTF-8 (from the system's narrow text, or
    // as it is where CUtf8Texts is in force), each byte that is not UTF-8 as the lone surrogate
    // U+DC80 to U+DCFF (PEP 383, which Python's os.fsencode turns back into the byte), in UTF-8's
    // three-byte form, which CJsonValue writes as "\udcff"; the control characters are JSON's to
    // escape.
    static std::string Utf8(const std::string& strText);
};
