#pragma once
#include "ParamListDiff.h"

#include "conversion/ConversionRecord.h"
#include "preset/Preset.h"

#include <optional>
#include <string>
#include <vector>

// What one conversion did, as data, from the preset before, the converted copy and the record
// its edits wrote: for each source module and modifier its fate, for each one after where it
// came from, each module's parameters against those it holds, each link before and after, and
// the blocks' bytes that changed. The explanation's text, its JSON document and its picture are
// all told from it, so that they tell the same.
class CConversionChanges {
public:
    static constexpr int kNone = CConversionRecord::kNone;

    // What became of a source module or modifier.
    enum Fate {
        kKept,    // at its own index
        kMoved,   // at another index
        kRemoved, // gone
        kMerged,  // gone, its parameters in another module
        kSplit    // still there, and a new module made from it
    };
    // Where a module or modifier after comes from.
    enum Origin {
        kFromKept,   // the source one at its own index
        kFromMoved,  // the source one from another index
        kFromMerge,  // the source one, holding the parameters of another merged into it
        kFromSplit,  // made from a source module, which stays
        kFromNothing // inserted by the rules (a module) or added (a modifier)
    };
    // What became of a link of a modifier after.
    enum LinkChange {
        kLinkSame,       // it reaches the parameter it reached
        kLinkRepointed,  // it reaches that parameter at its new place
        kLinkCut,        // it reached a parameter that does not survive, and is unassigned
        kLinkUnassigned, // it was unassigned and stays so
        kLinkNew         // a link of a modifier the conversion added
    };

    struct tagFATE {
        Fate nFate;
        // The indices after: the one it is at (kept, moved), the one it was merged into, the
        // ones that split from it after its own; none when removed.
        std::vector<int> to;
        std::string strWhy; // why a modifier was removed, as the text tells it
    };
    struct tagORIGIN {
        Origin nOrigin;
        // The source indices: the one it is, then those merged into it; the one it was split
        // from; none.
        std::vector<int> from;
        // The source module whose parameters it holds, against which its parameters are told:
        // the one merged into it, or the one it is or was split from; kNone when inserted.
        int nBasis;
    };
    struct tagLINK {
        LinkChange nChange;
        const tagPARAM_LINK* pBefore; // the link before; null for a new one
        const tagPARAM_LINK* pAfter;
        std::string strWhyCut; // for a cut link
    };
    struct tagBLOCK_BYTE {
        int nBlock;
        int nByte;
        int nBefore;
        int nAfter;
    };

    // "kept", "moved", "removed", "merged", "split": the fate in the words of the document and
    // the picture.
    static const char* FateWord(Fate nFate);
    // "kept", "moved", "merged", "split", or lpszNew for one from nothing ("inserted" for a
    // module, "added" for a modifier).
    static const char* OriginWord(Origin nOrigin, const char* lpszNew);

    // The three must outlive it: it points into them.
    CConversionChanges(const CPreset& source, const CPreset& converted,
                       const CConversionRecord& record, int nProduct);
    CConversionChanges(const CConversionChanges&) = delete;
    CConversionChanges& operator=(const CConversionChanges&) = delete;

    const CPreset& GetSource() const { return m_source; }
    const CPreset& GetConverted() const { return m_converted; }
    int GetProduct() const { return m_nProduct; }

    // By source index.
    const std::vector<tagFATE>& GetModuleFates() const { return m_moduleFates; }
    // The index after of source module a itself (kept, moved or split), or kNone.
    int GetModuleAfter(int a) const { return m_moduleTo.at(a); }
    const std::vector<int>& GetModulesAfter() const { return m_moduleTo; }
    // By index after.
    const std::vector<tagORIGIN>& GetModuleOrigins() const { return m_moduleOrigins; }
    // The parameters of module k after against those of its basis; none for an inserted module.
    const std::optional<CParamListDiff>& GetParamDiff(int k) const { return m_paramDiffs.at(k); }

    const std::vector<tagFATE>& GetModifierFates() const { return m_modifierFates; }
    const std::vector<int>& GetModifiersAfter() const { return m_modifierTo; }
    const std::vector<tagORIGIN>& GetModifierOrigins() const { return m_modifierOrigins; }
    // The links of modifier k after, in its list's order.
    const std::vector<tagLINK>& GetLinks(int k) const { return m_links.at(k); }

    const std::vector<tagBLOCK_BYTE>& GetBlockBytes() const { return m_blockBytes; }
    // Whether block b holds as many bytes after as before; its bytes are compared only then.
    bool BlockKeepsItsSize(int b) const;

private:
    void FollowModules(const CConversionRecord& record);
    void FollowModifiers(const CConversionRecord& record);
    std::string WhyModifierRemoved(const CModifier& modifier) const;
    tagLINK FollowLink(const tagPARAM_LINK& before, const tagPARAM_LINK& after) const;
    void CompareBlocks();

    const CPreset& m_source;
    const CPreset& m_converted;
    int m_nProduct;
    std::vector<tagFATE> m_moduleFates;
    std::vector<int> m_moduleTo;
    std::vector<tagORIGIN> m_moduleOrigins;
    std::vector<std::optional<CParamListDiff>> m_paramDiffs;
    std::vector<tagFATE> m_modifierFates;
    std::vector<int> m_modifierTo;
    std::vector<tagORIGIN> m_modifierOrigins;
    std::vector<std::vector<tagLINK>> m_links;
    std::vector<tagBLOCK_BYTE> m_blockBytes;
};
