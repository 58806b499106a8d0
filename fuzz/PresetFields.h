#pragma once
// A preset file taken apart into the fields that reading and converting act on, for the
// structure-aware mutator: every message with its header bytes and unpacked payload, and the
// module-list and modifier-list payloads further into their records and parameter values.
// Encode puts the file together again, packed, with every checksum right. The codec is the
// fuzzers' own, not the library's, so that a fault in the library's packing cannot hide itself.

#include "WireRepair.h"
#include "support/PresetBuilder.h"

#include <cstddef>
#include <vector>

struct tagFIELDS_MESSAGE {
    WireBytes manufacturerId; // one byte, or three starting with 0x00
    BYTE nDeviceId;
    BYTE nProductId;
    BYTE nProcedureId;
    // A module list (procedure 0x24) or modifier list (0x26) whose records all read is held in
    // the list members; any other payload as it is.
    bool bRecords;
    WireBytes payload;  // without records: the whole payload
    WireBytes listHead; // with records: the lead byte and the two repeated bytes
    BYTE nCount;        // with records: the count byte, normally the number of records
    std::vector<CModuleSpec> modules;
    std::vector<CModifierSpec> modifiers;
    WireBytes rest; // with records: bytes after the last record
};

class CPresetFields {
public:
    static constexpr BYTE kModuleListProcedure = 0x24;
    static constexpr BYTE kBlockProcedure = 0x2A;
    static constexpr BYTE kModifierListProcedure = 0x26;

    // FALSE when the bytes are not a list of complete messages, each framed, long enough for its
    // header and checksum (the checksums themselves are not tested).
    bool Decode(const BYTE* pData, std::size_t nSize);
    // The messages packed again, each with its checksum.
    WireBytes Encode() const;

    // The messages whose payload is held as records of that kind.
    std::vector<tagFIELDS_MESSAGE*> ModuleLists();
    std::vector<tagFIELDS_MESSAGE*> ModifierLists();

    std::vector<tagFIELDS_MESSAGE> m_messages;
};
