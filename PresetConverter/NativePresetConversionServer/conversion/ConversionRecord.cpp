/*
 * Mirrors each edit of the preset's lists, so index k here matches index k there, while merge
 * targets stay indexed by source module.
 */
#include "conversion/ConversionRecord.h"

void CConversionRecord::Start(int nModules, int nModifiers) {
    m_modules.clear();
    for (int a = 0; a < nModules; ++a) {
        m_modules.push_back({a, kNone});
    }
    m_modifiers.clear();
    for (int j = 0; j < nModifiers; ++j) {
        m_modifiers.push_back(j);
    }
    m_mergedInto.assign(nModules, kNone);
    m_nSourceModifiers = nModifiers;
}

void CConversionRecord::ModuleInserted(int nIndex) {
    // Inserting at 1 into sources 0, 1, 2 gives 0, kNone, 1, 2.
    m_modules.insert(m_modules.begin() + nIndex, {kNone, kNone});
}

void CConversionRecord::ModuleRemoved(int nIndex) {
    m_modules.erase(m_modules.begin() + nIndex);
}

void CConversionRecord::ModuleMerged(int nFrom, int nInto) {
    // Both indexes are looked up before nFrom is erased; a created module as nFrom has source
    // kNone, which makes at() throw.
    m_mergedInto.at(m_modules.at(nFrom).nSource) = m_modules.at(nInto).nSource;
}

void CConversionRecord::ModuleSplit(int nFrom, int nInto) {
    m_modules.at(nInto).nSplitFrom = m_modules.at(nFrom).nSource;
}

void CConversionRecord::ModifierAdded() {
    m_modifiers.push_back(kNone);
}

void CConversionRecord::ModifierRemoved(int nIndex) {
    m_modifiers.erase(m_modifiers.begin() + nIndex);
}
