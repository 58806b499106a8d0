/*
 * Keeps the state that modules and modifiers share; their own ReadSysEx calls this one before
 * taking payload bytes.
 */
#include "preset/BaseModule.h"

CBaseModule::CBaseModule() : m_nProductId(0) {}

void CBaseModule::Copy(const CBaseModule& other) {
    m_params.Copy(other.m_params);
    m_nProductId = other.m_nProductId;
}

void CBaseModule::ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) {
    m_nProductId = file.GetCurrentMessage()->m_nProductId;
}

void CBaseModule::WriteSysEx(CSysExFile<CQuarnSysExMsg>&) const {}
