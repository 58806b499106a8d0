#pragma once
#include "conversion/ModuleCodes.h"

class CConversionRecord;
class CPreset;
class CFxModule;

// What converting a whole preset from one product to another does to its layout, written for
// each pair of products: which refusal of a module the preset accepts, the structural edits,
// where a link's module lands, and how the parameters of a module that the edits move shift.
// Each pair's four rules stand together, as one block, in ProductPair.cpp. The edits write what
// they insert, remove, merge and split into a record when the caller hands one in.
class CProductPair {
public:
    static const CProductPair& For(int nSource, int nTarget);

    // Whether the preset converts although refusing, its first module to refuse, says no.
    bool AcceptsRefusal(const CPreset& preset, const CFxModule& refusing) const {
        return m_pfnAcceptsRefusal(preset, refusing);
    }
    // pRecord, when not null, gets every edit as it is made.
    void EditStructure(CPreset& preset, CConversionRecord* pRecord) const {
        m_pfnEditStructure(preset, pRecord);
    }
    // The index that source module a ends at, or kCannotFollow when it does not survive.
    int NewModuleIndex(const CPreset& preset, int a) const {
        return m_pfnNewModuleIndex(preset, a);
    }
    // Moves parameter index p of source module a, when the edits move that module's
    // parameters; false when the parameter does not survive.
    bool MoveParamIndex(const CPreset& preset, int a, int& p) const {
        return m_pfnMoveParamIndex(preset, a, p);
    }

    bool (*m_pfnAcceptsRefusal)(const CPreset&, const CFxModule&);
    void (*m_pfnEditStructure)(CPreset&, CConversionRecord*);
    int (*m_pfnNewModuleIndex)(const CPreset&, int);
    bool (*m_pfnMoveParamIndex)(const CPreset&, int, int&);
};
