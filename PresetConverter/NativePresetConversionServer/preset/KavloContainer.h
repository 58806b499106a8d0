#pragma once
#include "platform/ByteArray.h"
#include "preset/Convertible.h"
#include "preset/SysExSerializable.h"

// A block message's payload, kept as bytes and written back as it was read.
class CKavloContainer : public IConvertible, public ISysExSerializable {
public:
    CKavloContainer() = default;
    CKavloContainer(const CKavloContainer&) = delete;
    CKavloContainer& operator=(const CKavloContainer&) = delete;

    void Copy(const CKavloContainer& other);

    void Convert(int nProduct) override;
    bool CanConvert(int nProduct) const override;

    // Copies the current message's whole payload; the read position neither counts nor moves.
    void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) override;
    void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const override;

    CByteArray m_bytes;
};
