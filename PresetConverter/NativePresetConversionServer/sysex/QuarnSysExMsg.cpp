/*
 * Packs payload bytes into the 7-bit bytes of the wire and unpacks them again, with an XOR
 * checksum over header and payload. When writing, SetHeader builds a message that may stop after
 * its three IDs, and EncodePayload appends the packed groups, the checksum and the closing byte to
 * the header bytes. When reading, ParseHeader takes the IDs and DecodePayload restores the
 * payload, then verifies the checksum. Both directions have to agree on the group layout and on
 * the bit order of the high-bits byte.
 */
#include "sysex/QuarnSysExMsg.h"

#include "platform/InvalidArgException.h"
#include "sysex/SysExException.h"

namespace {
CObject* CreateQuarnSysExMsg() {
    return new CQuarnSysExMsg;
}
// Room after the packed payload: the checksum and the closing 0xF7.
constexpr int kTrailerLength = 2;
constexpr int kPackedGroupLength = CQuarnSysExMsg::kGroupLength + 1;
// Bit 7, the one a packed byte cannot carry, is bit kDataBits.
constexpr int kDataBits = 7;
// Packs nGroup bytes (1 to 7) behind the byte of their high bits, the first byte's highest;
// returns the XOR of the packed bytes.
inline BYTE PackGroup(const BYTE* pFrom, int nGroup, BYTE* pTo) {
    BYTE nHighBits = 0;
    BYTE nSum = 0;
    for (int k = 0; k < nGroup; ++k) {
        const BYTE nByte = pFrom[k];
        // The first byte's high bit lands in bit 6, the seventh's in bit 0. Bytes 0x81 0x02 give
        // 0x40 here and are packed as 0x40 0x01 0x02.
        nHighBits |=
            static_cast<BYTE>((nByte >> kDataBits) << (CQuarnSysExMsg::kGroupLength - 1 - k));
        pTo[1 + k] = nByte & CQuarnSysExMsg::kDataMask;
        nSum ^= nByte;
    }
    pTo[0] = nHighBits;
    // Masking the sum once equals masking each byte first: for 0x81 0x02 it is 0x03, and with 0x40
    // the result is 0x43.
    return static_cast<BYTE>((nSum & CQuarnSysExMsg::kDataMask) ^ nHighBits);
}

// Unpacks a group of nGroup bytes (1 to 7) behind the byte of their high bits.
inline void UnpackGroup(const BYTE* pFrom, int nGroup, BYTE* pTo) {
    const BYTE nHighBits = pFrom[0];
    for (int k = 0; k < nGroup; ++k) {
        const BYTE nHigh = static_cast<BYTE>(
            ((nHighBits >> (CQuarnSysExMsg::kGroupLength - 1 - k)) & 1) << kDataBits);
        // The data byte is taken as it is, bit 7 included.
        pTo[k] = static_cast<BYTE>(pFrom[1 + k] | nHigh);
    }
}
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

// The range includes the checksum byte, which equals the XOR of the bytes it covers, so an intact
// message cancels to zero.
bool CQuarnSysExMsg::ChecksumHolds(const BYTE* pBytes, int nFirst, int nLast) {
    BYTE nSum = 0;
    for (int i = nFirst; i <= nLast; ++i) {
        nSum ^= pBytes[i];
    }
    return (nSum & kDataMask) == 0;
}

void CQuarnSysExMsg::VerifyChecksum() {
    const CByteArray& bytes = Bytes();
    // Index size - 2 is the checksum byte, just before the closing 0xF7. Starting at 1 rather than
    // 2 adds only the 0x00 escape of a message built here, which leaves the XOR unchanged.
    if (!ChecksumHolds(bytes.GetData(), kChecksumStartReading, bytes.GetSize() - 2)) {
        CSysExException::Throw(CSysExException::corruptData);
    }
}

// One extra byte for each group begun: 7 bytes take 8, 8 take 10, none take 0.
int CQuarnSysExMsg::PackedLength(int nPayloadLength) {
    return nPayloadLength + (nPayloadLength + kGroupLength - 1) / kGroupLength;
}

// Reverses PackedLength: 8 gives 7 and 10 gives 8. A high-bits byte with no data after it adds
// nothing, so 9 also gives 7.
int CQuarnSysExMsg::UnpackedLength(int nPackedLength) {
    return nPackedLength - nPackedLength / kPackedGroupLength -
           (nPackedLength % kPackedGroupLength != 0 ? 1 : 0);
}

void CQuarnSysExMsg::EncodePayload(const BYTE* pPayload, int nLength, CByteArray& output) {
    if (nLength < 0 || (pPayload == nullptr && nLength > 0)) {
        CInvalidArgException::Throw();
    }
    const int nStart = output.GetSize();
    // Resizing can move the buffer, so GetData comes after it and pPayload must not point into
    // output.
    output.SetSize(nStart + PackedLength(nLength) + kTrailerLength);
    BYTE* pOut = output.GetData();
    BYTE nSum = 0;
    // The header bytes already in output count towards the checksum.
    for (int i = kChecksumStartWriting; i < nStart; ++i) {
        nSum ^= pOut[i];
    }
    // Group by group: the byte of their high bits, first byte's highest, then the seven bytes;
    // the checksum gathers them on the way.
    BYTE* pTo = pOut + nStart;
    int i = 0;
    for (; i + kGroupLength <= nLength; i += kGroupLength) {
        nSum ^= PackGroup(pPayload + i, kGroupLength, pTo);
        pTo += kPackedGroupLength;
    }
    // The last group may be shorter: 9 payload bytes become a group of 8 and one of 3.
    if (i < nLength) {
        nSum ^= PackGroup(pPayload + i, nLength - i, pTo);
        pTo += nLength - i + 1;
    }
    pTo[0] = nSum & kDataMask;
    pTo[1] = kEnd;
}

void CQuarnSysExMsg::DecodePayload(const BYTE* pBytes, int nPosition, int nLength,
                                   CByteArray& output) {
    // With nLength 20 and nPosition 7, 11 packed bytes remain, which decode to 9.
    const int m = nLength - nPosition - kTrailerLength;
    if (m < 0 || pBytes == nullptr) {
        CInvalidArgException::Throw();
    }
    const int n = UnpackedLength(m);
    output.SetSize(n);
    BYTE* pOut = output.GetData();
    const BYTE* pFrom = pBytes + nPosition;
    int i = 0;
    for (; i + kGroupLength <= n; i += kGroupLength) {
        UnpackGroup(pFrom, kGroupLength, pOut + i);
        pFrom += kPackedGroupLength;
    }
    if (i < n) {
        UnpackGroup(pFrom, n - i, pOut + i);
    }
    // Runs after unpacking, so on failure output is already filled while m_bRaw is unchanged.
    if (!ChecksumHolds(pBytes, kChecksumStartReading, nLength - 2)) {
        CSysExException::Throw(CSysExException::corruptData);
    }
    m_bRaw = FALSE;
}
