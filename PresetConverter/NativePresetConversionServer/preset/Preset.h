#pragma once
#include "platform/Array.h"
#include "platform/String.h"
#include "preset/Convertible.h"
#include "preset/FxModule.h"
#include "preset/KavloContainer.h"
#include "preset/Modifier.h"
#include "preset/SysExSerializable.h"
#include "sysex/QuarnSysExMsg.h"

class CConversionRecord;

// A whole preset: the nine messages of a preset file read into modules, modifiers, blocks and
// header fields. It is copied deeply, converted in place to another product and written back
// as nine new messages.
class CPreset : public IConvertible, public ISysExSerializable {
public:
    // Procedure IDs of the nine messages, in file order.
    static constexpr BYTE kHeaderProcedure = 0x21;
    static constexpr BYTE kModuleListProcedure = 0x24;
    static constexpr BYTE kBlockProcedure = 0x2A;
    static constexpr BYTE kModifierListProcedure = 0x26;
    static constexpr BYTE kStoredProcedure = 0x28;
    static constexpr BYTE kTrailerProcedure = 0x22;
    static constexpr int kMessageCount = 9;
    static constexpr int kBlockCount = 4;
    // The second byte after the name, in every valid header message.
    static constexpr BYTE kHeaderTail1 = 8;
    // The most modules, and the most modifiers, a preset holds.
    static constexpr int kMaxListCount = 100;

    CPreset();
    CPreset(const CPreset& other);
    CPreset& operator=(const CPreset&) = delete;
    ~CPreset() override;

    void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) override;
    void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const override;

    // The part whose refusal decides that the preset does not convert to a product: the
    // first module to refuse, unless the pair of products accepts its refusal; when no module
    // refuses, the first modifier to refuse, unless it is one the conversion drops. For a
    // refusing modifier, its first link that cannot follow, if any.
    struct tagREFUSAL {
        enum Part { kNoPart, kModule, kModifier };
        static constexpr int kNoIndex = -1;
        Part nPart = kNoPart;
        int nIndex = kNoIndex;
        int nLink = CModifier::kNoLink;
    };

    void Convert(int nProduct) override;
    // The same conversion, which also writes what it does to the lists into pRecord (none
    // when null).
    void Convert(int nProduct, CConversionRecord* pRecord);
    // Whether FindRefusal finds none.
    bool CanConvert(int nProduct) const override;
    tagREFUSAL FindRefusal(int nProduct) const;

    // Structural edits of a conversion, each written into pRecord when there is one.
    void InsertNewDModule(int nIndex, CConversionRecord* pRecord = nullptr);
    void InsertNewNModule(int nIndex, CConversionRecord* pRecord = nullptr);
    void AddNewModifier(CConversionRecord* pRecord = nullptr);
    void RemoveModule(int nIndex, CConversionRecord* pRecord = nullptr);
    void RemoveModifier(int nIndex, CConversionRecord* pRecord = nullptr);
    // Puts a module this preset now owns into the module list at nIndex; an index past the
    // end raises the invalid-argument error, so that no entry is left empty.
    void InsertModule(int nIndex, CFxModule* pModule, CConversionRecord* pRecord = nullptr);

    // Whether a link to that module and parameter can follow a conversion to nProduct.
    bool CanConvertLink(BYTE nModule, BYTE nParam, int nProduct) const;
    // Moves a link to its module and parameter after a conversion to nProduct; false, and
    // nothing changed, when it cannot follow.
    bool ConvertLink(BYTE& nModule, BYTE& nParam, int nProduct) const;

    CArray<CFxModule*, CFxModule*> m_modules;
    CArray<CModifier*, CModifier*> m_modifiers;
    CKavloContainer m_blocks[kBlockCount];
    CQuarnSysExMsg m_storedMsg;
    BYTE m_nDeviceId;
    BYTE m_nProductId;
    BYTE m_nHeaderLead;
    BYTE m_nModuleListLead;
    BYTE m_nModifierListLead;
    BYTE m_nTrailerByte;
    BYTE m_nSharedByte2;
    BYTE m_nSharedByte1;
    CString m_strName;
    BYTE m_nHeaderTail0;
    BYTE m_nHeaderTail1;
    BYTE m_nHeaderTail2;
    BYTE m_nHeaderTail3;

private:
    void Copy(const CPreset& other);
    void CheckWritable() const;
    void BeginMessage(CSysExFile<CQuarnSysExMsg>& file, BYTE nProcedureId, bool bFirst) const;
    void WriteListLead(CSysExFile<CQuarnSysExMsg>& file, BYTE nLead, int nCount) const;
};
