#pragma once
#include "sysex/SysExMsg.h"

// The SysEx message of this product family: after the manufacturer ID a device, a product and a
// procedure ID; the payload packed into 7-bit bytes in groups of seven behind a byte of their
// high bits; a checksum before the closing 0xF7.
class CQuarnSysExMsg : public CSysExMsg {
    DECLARE_RUNTIME_CLASS(CQuarnSysExMsg)

public:
    // The manufacturer ID written after the 0x00 escape of every message the system builds.
    static constexpr BYTE kManufacturerId = 0x7D;
    static constexpr int kHeaderLength = 3;
    static constexpr int kGroupLength = 7;
    static constexpr BYTE kDataMask = 0x7F;
    static constexpr BYTE kHighBit = 0x80;
    // The checksum covers the bytes from this index on when it is written.
    static constexpr int kChecksumStartWriting = 2;
    // ... and from this one when it is verified.
    static constexpr int kChecksumStartReading = 1;

    CQuarnSysExMsg();
    // A decoded message from a whole wire message.
    explicit CQuarnSysExMsg(const CByteArray& bytes);
    CQuarnSysExMsg(const CQuarnSysExMsg&) = delete;
    ~CQuarnSysExMsg() override;

    CQuarnSysExMsg& operator=(const CQuarnSysExMsg& other);
    void Copy(const CQuarnSysExMsg& other);

    // Builds a raw message with the system's manufacturer ID and the three IDs; without a
    // payload the message ends after the header, for EncodeData.
    void SetHeader(BYTE nDeviceId, BYTE nProductId, BYTE nProcedureId, const BYTE* pPayload,
                   int nPayloadLength);

    void ParseHeader(const BYTE* pBytes, int nLength, int& nPosition) override;
    void VerifyChecksum() override;
    void EncodePayload(const BYTE* pPayload, int nLength, CByteArray& output) override;
    void DecodePayload(const BYTE* pBytes, int nPosition, int nLength, CByteArray& output) override;

    // The packed length of n payload bytes, and the payload length m packed bytes decode to.
    static int PackedLength(int nPayloadLength);
    static int UnpackedLength(int nPackedLength);

    BYTE m_nDeviceId;
    BYTE m_nProductId;
    BYTE m_nProcedureId;

private:
    // Whether the XOR of the bytes from nFirst to nLast, in their low seven bits, is zero.
    static bool ChecksumHolds(const BYTE* pBytes, int nFirst, int nLast);
};
