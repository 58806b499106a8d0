#pragma once
#include <vector>

// What one conversion did to a preset's lists, written by the edits themselves as they make
// them: where each module and modifier of the result comes from, which module was split from
// which, and which source module was merged into which. A caller that wants to tell the story
// of a conversion hands one to CPreset::Convert; the conversion runs the same with or without.
class CConversionRecord {
public:
    // The answer for a module or modifier that the conversion created, or for a source module
    // that was merged into none.
    static constexpr int kNone = -1;

    // Starts over, for a conversion of a preset with that many modules and modifiers.
    void Start(int nModules, int nModifiers);

    // Each edit at an index of its list as it stands when the edit is made, after the edit.
    void ModuleInserted(int nIndex);
    void ModuleRemoved(int nIndex);
    // The module at nInto now holds what the module at nFrom held; nFrom is removed after.
    void ModuleMerged(int nFrom, int nInto);
    // The module inserted at nInto is made from the module at nFrom, which stays.
    void ModuleSplit(int nFrom, int nInto);
    void ModifierAdded();
    void ModifierRemoved(int nIndex);

    // Read once the conversion is done; k counts in the result, a and j in the source.
    int GetModuleCount() const { return static_cast<int>(m_modules.size()); }
    // The source module that module k is, or kNone for a module that the conversion created.
    int GetModuleSource(int k) const { return m_modules.at(k).nSource; }
    // The source module that module k, a created module, was split from, or kNone.
    int GetSplitSource(int k) const { return m_modules.at(k).nSplitFrom; }
    int GetSourceModuleCount() const { return static_cast<int>(m_mergedInto.size()); }
    // The source module whose place source module a was merged into, or kNone.
    int GetMergeTarget(int a) const { return m_mergedInto.at(a); }
    int GetModifierCount() const { return static_cast<int>(m_modifiers.size()); }
    // The source modifier that modifier k is, or kNone for one that the conversion added.
    int GetModifierSource(int k) const { return m_modifiers.at(k); }
    int GetSourceModifierCount() const { return m_nSourceModifiers; }

private:
    struct tagMODULE_ORIGIN {
        int nSource;
        int nSplitFrom;
    };

    // In the order of the list as it stands.
    std::vector<tagMODULE_ORIGIN> m_modules;
    std::vector<int> m_modifiers;
    // For each source module.
    std::vector<int> m_mergedInto;
    int m_nSourceModifiers = 0;
};
