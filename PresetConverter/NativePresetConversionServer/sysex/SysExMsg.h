#pragma once
#include "platform/ByteArray.h"
#include "platform/Object.h"

// One MIDI System Exclusive message: 0xF0, a manufacturer ID in its one-byte or three-byte
// form, a payload and 0xF7. Raw, it holds the whole wire message; decoded, the payload alone.
// Subclasses add header bytes, a payload encoding and a checksum.
class CSysExMsg : public CObject {
    DECLARE_RUNTIME_CLASS(CSysExMsg)

public:
    static constexpr BYTE kStart = 0xF0;
    static constexpr BYTE kEnd = 0xF7;
    // First manufacturer ID byte of the three-byte form.
    static constexpr BYTE kExtendedIdEscape = 0x00;
    static constexpr UINT kSchema = 1;

    CSysExMsg();
    CSysExMsg(const CSysExMsg&) = delete;
    CSysExMsg& operator=(const CSysExMsg&) = delete;
    ~CSysExMsg() override;

    void Serialize(CArchive& ar) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // Takes a whole wire message; decoded with bDecode, raw otherwise.
    virtual void SetMessage(const BYTE* pBytes, int nLength, BOOL bDecode);
    // Reads the header from nPosition on and advances nPosition past it.
    virtual void ParseHeader(const BYTE* pBytes, int nLength, int& nPosition);
    virtual void VerifyChecksum();
    // Appends the payload in wire encoding and the closing bytes to output.
    virtual void EncodePayload(const BYTE* pPayload, int nLength, CByteArray& output);
    // Replaces output with the payload of the wire message, which starts at nPosition.
    virtual void DecodePayload(const BYTE* pBytes, int nPosition, int nLength, CByteArray& output);

    void SetMessage(const CByteArray& bytes, BOOL bDecode);
    // Builds a raw message; without a payload it ends after the header, for EncodeData.
    void BuildMessage(int nManufacturerId, BOOL bOneByteId, const BYTE* pHeader, int nHeaderLength,
                      const BYTE* pPayload, int nPayloadLength);
    // Completes a message built with its header only.
    void EncodeData(const BYTE* pPayload, int nLength);
    void Copy(const CSysExMsg& other);

    CByteArray* m_pBytes;
    int m_nHeaderLength;
    int m_nManufacturerId;
    BOOL m_bOneByteId;
    BOOL m_bRaw;

protected:
    // The byte at nIndex of a wire message of nLength bytes; the invalid-argument error when
    // the message ends before it.
    static BYTE ByteAt(const BYTE* pBytes, int nLength, int nIndex);
    // The byte array, created empty on first need.
    CByteArray& Bytes();
};
