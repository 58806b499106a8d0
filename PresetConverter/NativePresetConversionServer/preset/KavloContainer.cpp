/*
 * Carries a payload through conversion unchanged, since it accepts every product and Convert does
 * nothing.
 */
#include "preset/KavloContainer.h"

void CKavloContainer::Copy(const CKavloContainer& other) {
    m_bytes.Copy(other.m_bytes);
}

void CKavloContainer::Convert(int) {}

bool CKavloContainer::CanConvert(int) const {
    return true;
}

void CKavloContainer::ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) {
    const CQuarnSysExMsg* pMsg = file.GetCurrentMessage();
    // The message can hold no payload array, and the copy below dereferences the pointer.
    if (pMsg->m_pBytes == nullptr) {
        CInvalidArgException::Throw();
    }
    m_bytes.Copy(*pMsg->m_pBytes);
}

void CKavloContainer::WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const {
    file.Write(m_bytes.GetData(), static_cast<UINT>(m_bytes.GetSize()));
}
