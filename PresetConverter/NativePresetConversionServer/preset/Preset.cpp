/*
 * Reads a preset from nine SysEx messages, copies it deeply and writes it back in the same order:
 * header, module list, four blocks, modifier list, stored message, trailer. Reading and writing go
 * strictly forward through the file's messages, so a field added to one needs its counterpart at
 * the same place in the other. The reader checks counts and procedure IDs as it goes, the writer
 * checks the whole preset before its first byte. The preset owns the modules and modifiers its
 * lists point to.
 */
#include "preset/Preset.h"

#include "preset/Param.h"
#include "sysex/PresetException.h"
#include "sysex/SysExException.h"

namespace {
// The two bytes of a list message that repeat the header's shared bytes.
constexpr LONGLONG kRepeatedBytes = 2;

void ExpectProcedure(const CQuarnSysExMsg* pMsg, BYTE nProcedureId) {
    if (pMsg->m_nProcedureId != nProcedureId) {
        CSysExException::Throw(CSysExException::badProcedureId);
    }
}

// A list payload starts with the lead at offset 0, the repeated bytes at 1 and 2 and the count at
// 3. The seek from 1 to 3 raises a bad-seek error when the payload has fewer than four bytes.
int ReadListCount(CSysExFile<CQuarnSysExMsg>& file, BYTE& nLead) {
    nLead = ReadFieldByte(file);
    file.Seek(kRepeatedBytes, CFile::current);
    const int nCount = ReadFieldByte(file);
    // The count byte could say up to 255; 100 passes and 101 raises, before the caller sizes a
    // list by it.
    if (nCount > CPreset::kMaxListCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    return nCount;
}
} // namespace

CPreset::CPreset()
    : m_nDeviceId(0), m_nProductId(0), m_nHeaderLead(0), m_nModuleListLead(0),
      m_nModifierListLead(0), m_nTrailerByte(0), m_nSharedByte2(0), m_nSharedByte1(0),
      m_nHeaderTail0(0), m_nHeaderTail1(0), m_nHeaderTail2(0), m_nHeaderTail3(0) {}

// Once the delegated constructor has run, a failing Copy destroys the object, releasing what
// was copied so far.
CPreset::CPreset(const CPreset& other) : CPreset() {
    Copy(other);
}

// Copy and ReadSysEx size a list first and fill it afterwards, so after a failure this meets slots
// not yet filled. Deleting them does nothing as long as SetSize makes new slots null.
CPreset::~CPreset() {
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        delete m_modules.GetAt(i);
    }
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        delete m_modifiers.GetAt(i);
    }
    m_modules.RemoveAll();
    m_modifiers.RemoveAll();
}

// Needs empty lists, as the copy constructor gives it: the slots are overwritten without deleting
// what they held.
void CPreset::Copy(const CPreset& other) {
    for (int k = 0; k < kBlockCount; ++k) {
        m_blocks[k].Copy(other.m_blocks[k]);
    }
    m_storedMsg = other.m_storedMsg;
    m_nDeviceId = other.m_nDeviceId;
    m_nProductId = other.m_nProductId;
    m_nHeaderLead = other.m_nHeaderLead;
    m_nModuleListLead = other.m_nModuleListLead;
    m_nModifierListLead = other.m_nModifierListLead;
    m_nTrailerByte = other.m_nTrailerByte;
    m_nSharedByte2 = other.m_nSharedByte2;
    m_nSharedByte1 = other.m_nSharedByte1;
    m_strName = other.m_strName;
    m_nHeaderTail0 = other.m_nHeaderTail0;
    m_nHeaderTail1 = other.m_nHeaderTail1;
    m_nHeaderTail2 = other.m_nHeaderTail2;
    m_nHeaderTail3 = other.m_nHeaderTail3;
    m_modules.SetSize(other.m_modules.GetSize());
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        m_modules[i] = new CFxModule(*other.m_modules.GetAt(i));
    }
    m_modifiers.SetSize(other.m_modifiers.GetSize());
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        m_modifiers[i] = new CModifier(*other.m_modifiers.GetAt(i), this);
    }
}

// Starts at the file's current message, which has to be the first one with nothing read from it
// yet, and expects empty lists.
void CPreset::ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) {
    // One header, one module list, four blocks, one modifier list, one stored message and one
    // trailer make 9, so the eight NextMessage calls below cannot run past the end.
    if (file.m_messages.GetSize() != kMessageCount) {
        CPresetException::Throw(CPresetException::wrongMessageCount);
    }
    // Header message.
    const CQuarnSysExMsg* pMsg = file.GetCurrentMessage();
    ExpectProcedure(pMsg, kHeaderProcedure);
    m_nProductId = pMsg->m_nProductId;
    m_nDeviceId = pMsg->m_nDeviceId;
    m_nHeaderLead = ReadFieldByte(file);
    m_nSharedByte1 = ReadFieldByte(file);
    m_nSharedByte2 = ReadFieldByte(file);
    file.ReadString(m_strName);
    m_nHeaderTail0 = ReadFieldByte(file);
    m_nHeaderTail1 = ReadFieldByte(file);
    m_nHeaderTail2 = ReadFieldByte(file);
    m_nHeaderTail3 = ReadFieldByte(file);
    if (m_nHeaderTail1 != kHeaderTail1) {
        CPresetException::Throw(CPresetException::wrongMessageCount);
    }
    // Module-list message. Each entry is stored before it is read, so that the preset owns
    // whatever a failing read leaves.
    ExpectProcedure(file.NextMessage(), kModuleListProcedure);
    m_modules.SetSize(ReadListCount(file, m_nModuleListLead));
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        m_modules[i] = new CFxModule;
        m_modules[i]->ReadSysEx(file);
    }
    for (CKavloContainer& block : m_blocks) {
        ExpectProcedure(file.NextMessage(), kBlockProcedure);
        block.ReadSysEx(file);
    }
    ExpectProcedure(file.NextMessage(), kModifierListProcedure);
    m_modifiers.SetSize(ReadListCount(file, m_nModifierListLead));
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        m_modifiers[i] = new CModifier(this);
        m_modifiers[i]->ReadSysEx(file);
    }
    pMsg = file.NextMessage();
    ExpectProcedure(pMsg, kStoredProcedure);
    // Copied because the file deletes its messages when it closes; the payload is not interpreted.
    m_storedMsg = *pMsg;
    ExpectProcedure(file.NextMessage(), kTrailerProcedure);
    m_nTrailerByte = ReadFieldByte(file);
}

// The lists are public, so their sizes and entries can have changed since reading. Checking them
// up front keeps a bad entry from stopping the writer with some messages already added to the
// file.
void CPreset::CheckWritable() const {
    if (m_modules.GetSize() > kMaxListCount || m_modifiers.GetSize() > kMaxListCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        const CFxModule* pModule = m_modules.GetAt(i);
        if (pModule == nullptr) {
            CInvalidArgException::Throw();
        }
        if (pModule->m_params.GetSize() > CBaseModule::kMaxRecordCount) {
            CPresetException::Throw(CPresetException::badCount);
        }
    }
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        const CModifier* pModifier = m_modifiers.GetAt(i);
        if (pModifier == nullptr) {
            CInvalidArgException::Throw();
        }
        if (pModifier->m_params.GetSize() > CBaseModule::kMaxRecordCount ||
            pModifier->m_links.GetSize() > CBaseModule::kMaxRecordCount) {
            CPresetException::Throw(CPresetException::badCount);
        }
    }
}

// AddMessage comes first because NextMessage raises an error when no message follows the current
// one. For the first message the added one is already current, provided the file held none before.
void CPreset::BeginMessage(CSysExFile<CQuarnSysExMsg>& file, BYTE nProcedureId, bool bFirst) const {
    CQuarnSysExMsg* pMsg = file.AddMessage();
    if (!bFirst) {
        pMsg = file.NextMessage(); // commits the previous message's bytes
    }
    pMsg->SetHeader(m_nDeviceId, m_nProductId, nProcedureId, nullptr, 0);
}

// Counterpart of ReadListCount: with three modules it writes the lead, the two shared bytes and 3.
// The cast loses nothing, as CheckWritable caps the count at 100.
void CPreset::WriteListLead(CSysExFile<CQuarnSysExMsg>& file, BYTE nLead, int nCount) const {
    WriteFieldByte(file, nLead);
    WriteFieldByte(file, m_nSharedByte1);
    WriteFieldByte(file, m_nSharedByte2);
    WriteFieldByte(file, static_cast<BYTE>(nCount));
}

// The trailer byte is still pending in the file's buffer on return; Flush or Close packs it into
// its message.
void CPreset::WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const {
    CheckWritable(); // before anything is written
    BeginMessage(file, kHeaderProcedure, true);
    WriteFieldByte(file, m_nHeaderLead);
    WriteFieldByte(file, m_nSharedByte1);
    WriteFieldByte(file, m_nSharedByte2);
    // ReadString refuses a zero that is the payload's last byte, so the tail bytes must follow the
    // name.
    file.WriteString(m_strName);
    WriteFieldByte(file, m_nHeaderTail0);
    WriteFieldByte(file, m_nHeaderTail1);
    WriteFieldByte(file, m_nHeaderTail2);
    WriteFieldByte(file, m_nHeaderTail3);

    BeginMessage(file, kModuleListProcedure, false);
    WriteListLead(file, m_nModuleListLead, m_modules.GetSize());
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        m_modules.GetAt(i)->WriteSysEx(file);
    }
    for (const CKavloContainer& block : m_blocks) {
        BeginMessage(file, kBlockProcedure, false);
        block.WriteSysEx(file);
    }
    BeginMessage(file, kModifierListProcedure, false);
    WriteListLead(file, m_nModifierListLead, m_modifiers.GetSize());
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        m_modifiers.GetAt(i)->WriteSysEx(file);
    }
    // Written even when empty: a write of no bytes still gives the message its payload.
    BeginMessage(file, kStoredProcedure, false);
    const CByteArray* pStored = m_storedMsg.m_pBytes;
    file.Write(pStored != nullptr ? pStored->GetData() : nullptr,
               pStored != nullptr ? static_cast<UINT>(pStored->GetSize()) : 0);
    BeginMessage(file, kTrailerProcedure, false);
    WriteFieldByte(file, m_nTrailerByte);
}
