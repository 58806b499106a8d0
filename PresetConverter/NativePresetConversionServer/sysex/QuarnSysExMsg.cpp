#include "sysex/QuarnSysExMsg.h"

#include "platform/InvalidArgException.h"
#include "sysex/SysExException.h"

#include <algorithm>

namespace {
CObject* CreateQuarnSysExMsg() {
    return new CQuarnSysExMsg;
}
// Room after the packed payload: the checksum and the closing 0xF7.
constexpr int kTrailerLength = 2;
constexpr int kPackedGroupLength = CQuarnSysExMsg::kGroupLength + 1;
// Bit 7, the one a packed byte cannot carry, is bit kDataBits.
constexpr int kDataBits = 7;
} // namespace

IMPLEMENT_RUNTIME_CLASS(CQuarnSysExMsg, CSysExMsg, CRuntimeClass::kNoSchema, CreateQuarnSysExMsg)

CQuarnSysExMsg::CQuarnSysExMsg() : m_nDeviceId(0), m_nProductId(0), m_nProcedureId(0) {}

CQuarnSysExMsg::CQuarnSysExMsg(const CByteArray& bytes) : CQuarnSysExMsg() {
    SetMessage(bytes, TRUE);
}

CQuarnSysExMsg::~CQuarnSysExMsg() = default;

CQuarnSysExMsg& CQuarnSysExMsg::operator=(const CQuarnSysExMsg& other) {
    Copy(other);
    return *this;
}

void CQuarnSysExMsg::Copy(const CQuarnSysExMsg& other) {
    CSysExMsg::Copy(other);
    m_nDeviceId = other.m_nDeviceId;
    m_nProductId = other.m_nProductId;
    m_nProcedureId = other.m_nProcedureId;
}

void CQuarnSysExMsg::SetHeader(BYTE nDeviceId, BYTE nProductId, BYTE nProcedureId,
                               const BYTE* pPayload, int nPayloadLength) {
    m_nDeviceId = nDeviceId;
    m_nProductId = nProductId;
    m_nProcedureId = nProcedureId;
    const BYTE header[kHeaderLength] = {nDeviceId, nProductId, nProcedureId};
    BuildMessage(kManufacturerId, FALSE, header, kHeaderLength, pPayload, nPayloadLength);
}

void CQuarnSysExMsg::ParseHeader(const BYTE* pBytes, int nLength, int& nPosition) {
    CSysExMsg::ParseHeader(pBytes, nLength, nPosition);
    m_nDeviceId = ByteAt(pBytes, nLength, nPosition);
    m_nProductId = ByteAt(pBytes, nLength, nPosition + 1);
    m_nProcedureId = ByteAt(pBytes, nLength, nPosition + 2);
    nPosition += kHeaderLength;
}

bool CQuarnSysExMsg::ChecksumHolds(const BYTE* pBytes, int nFirst, int nLast) {
    BYTE nSum = 0;
    for (int i = nFirst; i <= nLast; ++i) {
        nSum ^= pBytes[i];
    }
    return (nSum & kDataMask) == 0;
}

void CQuarnSysExMsg::VerifyChecksum() {
    const CByteArray& bytes = Bytes();
    if (!ChecksumHolds(bytes.GetData(), kChecksumStartReading, bytes.GetSize() - 2)) {
        CSysExException::Throw(CSysExException::corruptData);
    }
}

int CQuarnSysExMsg::PackedLength(int nPayloadLength) {
    return nPayloadLength + (nPayloadLength + kGroupLength - 1) / kGroupLength;
}

int CQuarnSysExMsg::UnpackedLength(int nPackedLength) {
    return nPackedLength - nPackedLength / kPackedGroupLength -
           (nPackedLength % kPackedGroupLength != 0 ? 1 : 0);
}

void CQuarnSysExMsg::EncodePayload(const BYTE* pPayload, int nLength, CByteArray& output) {
    if (nLength < 0 || (pPayload == nullptr && nLength > 0)) {
        CInvalidArgException::Throw();
    }
    const int nStart = output.GetSize();
    output.SetSize(nStart + PackedLength(nLength) + kTrailerLength);
    BYTE* pOut = output.GetData();
    int w = nStart;
    // Group by group: the byte of their high bits, first byte's highest, then the seven bytes.
    for (int i = 0; i < nLength; i += kGroupLength) {
        const int nGroup = std::min(kGroupLength, nLength - i);
        BYTE nHighBits = 0;
        for (int k = 0; k < nGroup; ++k) {
            const BYTE nByte = pPayload[i + k];
            nHighBits |= static_cast<BYTE>((nByte >> kDataBits) << (kGroupLength - 1 - k));
            pOut[w + 1 + k] = nByte & kDataMask;
        }
        pOut[w] = nHighBits;
        w += nGroup + 1;
    }
    BYTE nSum = 0;
    for (int i = kChecksumStartWriting; i < w; ++i) {
        nSum ^= pOut[i];
    }
    pOut[w] = nSum & kDataMask;
    pOut[w + 1] = kEnd;
}

void CQuarnSysExMsg::DecodePayload(const BYTE* pBytes, int nPosition, int nLength,
                                   CByteArray& output) {
    const int m = nLength - nPosition - kTrailerLength;
    if (m < 0 || pBytes == nullptr) {
        CInvalidArgException::Throw();
    }
    const int n = UnpackedLength(m);
    output.SetSize(n);
    BYTE* pOut = output.GetData();
    int r = nPosition;
    for (int i = 0; i < n; i += kGroupLength) {
        const int nGroup = std::min(kGroupLength, n - i);
        const BYTE nHighBits = pBytes[r++];
        for (int k = 0; k < nGroup; ++k) {
            const BYTE nHigh =
                static_cast<BYTE>(((nHighBits >> (kGroupLength - 1 - k)) & 1) << kDataBits);
            // The data byte is taken as it is, bit 7 included.
            pOut[i + k] = static_cast<BYTE>(pBytes[r + k] | nHigh);
        }
        r += nGroup;
    }
    if (!ChecksumHolds(pBytes, kChecksumStartReading, nLength - 2)) {
        CSysExException::Throw(CSysExException::corruptData);
    }
    m_bRaw = FALSE;
}
