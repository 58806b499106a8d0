#pragma once
// Structure-aware mutation of a decoded preset file: each step changes one field to a value that
// the reading and conversion rules single out (value limits of every width, the module indices
// that the product pairs' edits name, the flag parameters, the type codes and effect numbers,
// product IDs, counts at and past the limits, short blocks), or moves a record (insert, remove,
// duplicate a module, modifier, link or parameter). Plain byte mutation stays the caller's other
// choice, so that framing and checksum faults are still reached.

#include "PresetFields.h"

#include <random>

class CStructureMutator {
public:
    explicit CStructureMutator(unsigned int nSeed) : m_random(nSeed) {}

    // A true answer about once in n calls.
    bool OneIn(int n);
    // Changes one to a few fields of the preset.
    void Mutate(CPresetFields& fields);
    // Takes one part of other into fields: a module, a modifier, the tail of a list, the product
    // IDs or a whole message.
    void CrossOver(CPresetFields& fields, const CPresetFields& other);

private:
    int Below(int n);
    template <class T, std::size_t N> T Pick(const T (&choices)[N]) {
        return choices[Below(static_cast<int>(N))];
    }
    tagPARAM Value();
    int ModuleIndex(int nCount);
    int ParamIndex(int nCount);

    // One step; FALSE when the preset has nothing for it to change.
    bool Step(CPresetFields& fields);
    bool ChangeValue(CPresetFields& fields);
    bool ChangeModule(CPresetFields& fields, int nWhat);
    bool ChangeLink(CPresetFields& fields, bool bModule);
    bool ChangeModifierKind(CPresetFields& fields);
    bool ChangeProduct(CPresetFields& fields);
    bool ChangeListCount(CPresetFields& fields, bool bCountByteOnly);
    bool ChangeRecordCount(CPresetFields& fields);
    bool ChangeBlockLength(CPresetFields& fields);
    bool MoveRecord(CPresetFields& fields, int nMove);
    bool MoveMessage(CPresetFields& fields);

    tagFIELDS_MESSAGE* ModuleList(CPresetFields& fields);
    tagFIELDS_MESSAGE* ModifierList(CPresetFields& fields);
    CModuleSpec NewModule();
    CModifierSpec NewModifier();
    tagPARAM_LINK NewLink();

    std::minstd_rand m_random;
};
