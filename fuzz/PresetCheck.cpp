/*
 * Sorts the library's failures by what they mean to a fuzz target. Reading an arbitrary file may
 * fail, so ReadPresetFile turns an exception into FALSE. Writing a preset that was read, or
 * reading a converted copy, may not, so there the same exception goes to FuzzFailure and ends the
 * process. FollowsLinkToNoModule touches no file and inspects a preset already read.
 */
#include "PresetCheck.h"

#include "preset/Modifier.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string TextOf(const CException* e) {
    char szText[CException::kMaxMessageLength] = {};
    e->GetErrorMessage(szText, sizeof szText);
    return std::string(e->GetRuntimeClass()->m_lpszClassName) + ": " + szText;
}
} // namespace

// Aborts rather than throws, so that no catch block between a check and its target can swallow the
// broken demand.
void FuzzFailure(const std::string& strWhat) {
    std::fprintf(stderr, "broken demand: %s\n", strWhat.c_str());
    std::abort();
}

bool ReadPresetFile(const std::string& strPath, CPreset& preset) {
    try {
        CSysExFile<CQuarnSysExMsg> file;
        if (!file.Open(strPath.c_str(), CFile::modeRead)) {
            return false;
        }
        // An exception can leave the preset half filled, so a caller must not use it after FALSE.
        preset.ReadSysEx(file);
        file.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

void WritePresetFile(const CPreset& preset, const std::string& strPath) {
    try {
        CSysExFile<CQuarnSysExMsg> file;
        if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            FuzzFailure("cannot create " + strPath);
        }
        preset.WriteSysEx(file);
        file.Close();
    } catch (CException* e) {
        // The text is copied out before Delete ends the exception, and Delete comes before
        // FuzzFailure because that never returns.
        const std::string strText = TextOf(e);
        e->Delete();
        FuzzFailure("writing a preset that was read raised " + strText);
    }
}

void CheckPresetOfProduct(const std::string& strPath, int nProduct) {
    try {
        CSysExFile<CQuarnSysExMsg> file;
        if (!file.Open(strPath.c_str(), CFile::modeRead)) {
            FuzzFailure("cannot open the converted copy " + strPath);
        }
        // The preset carries a single product ID, so a stray message of another product has to be
        // looked for in the messages themselves.
        for (int i = 0; i < file.m_messages.GetSize(); ++i) {
            if (file.m_messages.GetAt(i)->m_nProductId != nProduct) {
                FuzzFailure("a message of " + strPath + " is of another product");
            }
        }
        CPreset preset;
        preset.ReadSysEx(file);
        file.Close();
        if (preset.m_nProductId != nProduct) {
            FuzzFailure("the converted copy " + strPath + " is of another product");
        }
    } catch (CException* e) {
        const std::string strText = TextOf(e);
        e->Delete();
        FuzzFailure("the converted copy " + strPath + " does not read: " + strText);
    }
}

bool FollowsLinkToNoModule(const CPreset& preset, int nProduct) {
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *preset.m_modifiers.GetAt(i);
        try {
            if (!modifier.CanConvert(nProduct)) {
                continue; // removed, its links not followed
            }
        } catch (CException* e) {
            e->Delete();
            continue; // the conversion fails on its own
        }
        for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
            const BYTE nModule = modifier.m_links.GetAt(k).nModule;
            // Modules count from 0: with 5 modules a link to 4 passes and a link to 5 returns
            // true. The unassigned mark is no index, so it is ruled out before the range test.
            if (nModule != tagPARAM_LINK::kUnassigned && nModule >= preset.m_modules.GetSize()) {
                return true;
            }
        }
    }
    return false;
}
