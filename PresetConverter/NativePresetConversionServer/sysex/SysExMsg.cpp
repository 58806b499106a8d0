/*
 * Holds one System Exclusive message either as the whole wire message or as its payload alone,
 * with m_bRaw telling which. SetMessage checks the framing, reads the manufacturer ID through
 * ParseHeader, then stores the bytes or passes them to DecodePayload; BuildMessage works the other
 * way and closes the message through EncodePayload. The header, checksum and payload steps are
 * virtual, so a subclass can replace one and keep the sequence. Serialize uses both directions:
 * loading goes through SetMessage, storing a decoded message through BuildMessage on a temporary
 * object.
 */
#include "sysex/SysExMsg.h"

#include "platform/Archive.h"
#include "platform/DumpContext.h"
#include "platform/InvalidArgException.h"
#include "sysex/SysExException.h"

#include <algorithm>
#include <functional>

namespace {
CObject* CreateSysExMsg() {
    return new CSysExMsg;
}
constexpr int kDumpWidth = 16;
// Gives an empty payload a non-null address, since BuildMessage takes a null payload to mean that
// the message stays open after its header.
const BYTE kNoBytes[1] = {0};

// Whether p points at one of the bytes of array.
bool PointsInto(const BYTE* p, const CByteArray& array) {
    // The built-in < gives no dependable order for pointers into different arrays; std::less does.
    const std::less<const BYTE*> before;
    return !array.IsEmpty() && !before(p, array.GetData()) &&
           before(p, array.GetData() + array.GetSize());
}
} // namespace

IMPLEMENT_RUNTIME_CLASS(CSysExMsg, CObject, CSysExMsg::kSchema, CreateSysExMsg)

CSysExMsg::CSysExMsg()
    : m_pBytes(nullptr), m_nHeaderLength(0), m_nManufacturerId(0), m_bOneByteId(FALSE),
      m_bRaw(FALSE) {}

CSysExMsg::~CSysExMsg() {
    delete m_pBytes;
}

BYTE CSysExMsg::ByteAt(const BYTE* pBytes, int nLength, int nIndex) {
    if (pBytes == nullptr || nIndex < 0 || nIndex >= nLength) {
        CInvalidArgException::Throw();
    }
    return pBytes[nIndex];
}

CByteArray& CSysExMsg::Bytes() {
    if (m_pBytes == nullptr) {
        m_pBytes = new CByteArray;
    }
    return *m_pBytes;
}

void CSysExMsg::SetMessage(const BYTE* pBytes, int nLength, BOOL bDecode) {
    CByteArray& bytes = Bytes();
    if (nLength < 1 || pBytes == nullptr || pBytes[0] != kStart || pBytes[nLength - 1] != kEnd) {
        CSysExException::Throw(CSysExException::badFormat);
    }
    if (PointsInto(pBytes, bytes)) {
        // Taking the message rewrites the byte array, so its own bytes are taken from a copy.
        CByteArray input;
        input.Append(pBytes, nLength);
        // The copy lies outside m_pBytes, so the nested call passes the PointsInto test and goes
        // no deeper.
        SetMessage(input.GetData(), nLength, bDecode);
        return;
    }
    int nPosition = 1;
    ParseHeader(pBytes, nLength, nPosition);
    if (bDecode) {
        DecodePayload(pBytes, nPosition, nLength, bytes);
        m_bRaw = FALSE;
    } else {
        bytes.SetSize(0);
        bytes.Append(pBytes, nLength);
        // Runs after the bytes are stored, so an override finds the whole wire message in
        // m_pBytes.
        VerifyChecksum();
        m_bRaw = TRUE;
    }
}

void CSysExMsg::SetMessage(const CByteArray& bytes, BOOL bDecode) {
    SetMessage(bytes.GetData(), bytes.GetSize(), bDecode);
}

void CSysExMsg::ParseHeader(const BYTE* pBytes, int nLength, int& nPosition) {
    const BYTE nFirst = ByteAt(pBytes, nLength, nPosition);
    // Bytes F0 41 10 F7 give ID 0x41 and leave nPosition at 2. Bytes F0 00 20 29 10 F7 give 0x20 *
    // 256 + 0x29 = 8233 and leave it at 4. ByteAt raises when the message ends inside the ID.
    if (nFirst != kExtendedIdEscape) {
        m_nManufacturerId = nFirst;
        m_bOneByteId = TRUE;
        nPosition += 1;
    } else {
        m_bOneByteId = FALSE;
        m_nManufacturerId =
            ByteAt(pBytes, nLength, nPosition + 1) * 256 + ByteAt(pBytes, nLength, nPosition + 2);
        nPosition += 3;
    }
}

// Accepts every message; a subclass whose format has a checksum overrides it, and SetMessage calls
// it for raw messages only.
void CSysExMsg::VerifyChecksum() {}

void CSysExMsg::EncodePayload(const BYTE* pPayload, int nLength, CByteArray& output) {
    if (nLength < 0 || (pPayload == nullptr && nLength > 0)) {
        CInvalidArgException::Throw();
    }
    const int nStart = output.GetSize();
    // Grows the array by the payload and one closing byte, keeping the header already there: F0 41
    // with payload 10 becomes F0 41 10 F7.
    output.SetSize(nStart + nLength + 1);
    std::copy_n(pPayload, nLength, output.GetData() + nStart);
    output[nStart + nLength] = kEnd;
}

void CSysExMsg::DecodePayload(const BYTE* pBytes, int nPosition, int nLength, CByteArray& output) {
    // For F0 41 10 F7 with nPosition 2, 4 - 2 leaves two bytes, and dropping the closing 0xF7
    // leaves the single payload byte 10. For F0 F7 the 0xF7 is read as the ID, so the count falls
    // to -1.
    int nCount = nLength - nPosition;
    if (ByteAt(pBytes, nLength, nLength - 1) == kEnd) {
        nCount -= 1;
    }
    output.SetSize(nCount); // raises for a message too short for its header
    std::copy_n(pBytes + nPosition, nCount, output.GetData());
}

void CSysExMsg::BuildMessage(int nManufacturerId, BOOL bOneByteId, const BYTE* pHeader,
                             int nHeaderLength, const BYTE* pPayload, int nPayloadLength) {
    if (nHeaderLength < 0 || (pHeader == nullptr && nHeaderLength > 0)) {
        CInvalidArgException::Throw();
    }
    m_nManufacturerId = nManufacturerId;
    m_bOneByteId = bOneByteId;
    CByteArray& bytes = Bytes();
    // Counts 0xF0 and the ID along with the caller's header bytes: 2 in the one-byte form, 4 in
    // the three-byte form. After the ID is written, nAt has that same value, so the header copy
    // fills the array exactly.
    m_nHeaderLength = nHeaderLength + (bOneByteId ? 2 : 4);
    bytes.SetSize(m_nHeaderLength);
    bytes[0] = kStart;
    const BYTE nIdLow = static_cast<BYTE>(nManufacturerId & 0xFF);
    int nAt = 1;
    if (bOneByteId) {
        bytes[nAt++] = nIdLow;
    } else {
        // The middle byte is always 0x00, not bits 8 to 15 of the ID.
        bytes[nAt++] = kExtendedIdEscape;
        bytes[nAt++] = 0x00;
        bytes[nAt++] = nIdLow;
    }
    std::copy_n(pHeader, nHeaderLength, bytes.GetData() + nAt);
    // Without a payload no 0xF7 is written yet; EncodeData must follow to append the payload and
    // close the message.
    if (pPayload != nullptr) {
        EncodePayload(pPayload, nPayloadLength, bytes);
    }
    m_bRaw = TRUE;
}

void CSysExMsg::EncodeData(const BYTE* pPayload, int nLength) {
    EncodePayload(pPayload, nLength, Bytes());
    m_bRaw = TRUE;
}

void CSysExMsg::Copy(const CSysExMsg& other) {
    if (other.m_pBytes != nullptr && &other != this) {
        // Each message deletes its own array, so the bytes are copied across and the pointer is
        // never shared.
        Bytes().Copy(*other.m_pBytes);
    }
    m_nHeaderLength = other.m_nHeaderLength;
    m_nManufacturerId = other.m_nManufacturerId;
    m_bOneByteId = other.m_bOneByteId;
    m_bRaw = other.m_bRaw;
}

void CSysExMsg::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        BYTE nByte = 0;
        if (ar.Read(&nByte, 1) != 1 || nByte != kStart) {
            CSysExException::Throw(CSysExException::badFormat);
        }
        CByteArray collected;
        collected.Add(nByte);
        // Reads byte by byte and stops at the first 0xF7, leaving whatever follows in the archive
        // for the next reader.
        while (nByte != kEnd && ar.Read(&nByte, 1) == 1) {
            collected.Add(nByte);
        }
        SetMessage(collected, TRUE); // bytes that ran out before 0xF7 fail the framing test
        return;
    }
    if (m_pBytes == nullptr) {
        return;
    }
    if (m_bRaw) {
        ar.Write(m_pBytes->GetData(), static_cast<UINT>(m_pBytes->GetSize()));
        return;
    }
    // A decoded message is stored as a new message of its own class, without header bytes.
    CSysExMsg* pWire = static_cast<CSysExMsg*>(GetRuntimeClass()->CreateObject());
    try {
        const BYTE* pPayload = m_pBytes->IsEmpty() ? kNoBytes : m_pBytes->GetData();
        // Creating the object from the runtime class makes this call reach the subclass's own
        // EncodePayload, while this message keeps its decoded bytes.
        pWire->BuildMessage(m_nManufacturerId, m_bOneByteId, nullptr, 0, pPayload,
                            m_pBytes->GetSize());
        ar.Write(pWire->m_pBytes->GetData(), static_cast<UINT>(pWire->m_pBytes->GetSize()));
    } catch (...) {
        delete pWire;
        throw;
    }
    delete pWire;
}

void CSysExMsg::AssertValid() const {}

void CSysExMsg::Dump(CDumpContext& dc) const {
    if (m_pBytes == nullptr) {
        dc << "Dumping CSysExMsg: no bytes\n";
        return;
    }
    dc.HexDump("Dumping CSysExMsg:", m_pBytes->GetData(), m_pBytes->GetSize(), kDumpWidth);
}
