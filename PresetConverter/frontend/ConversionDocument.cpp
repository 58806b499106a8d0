/*
 * Turns the finished changes into one JSON value, built bottom-up by small helpers that Make puts
 * together. Modules and modifiers each become a "before" list, where every source item carries its
 * fate, and an "after" list, where every item carries its origin and what changed in it. Nothing
 * is compared afresh except module types and effects; the rest is read from CConversionChanges by
 * the index of the preset item being written. That works only while the record's counts match the
 * sizes of the two presets. A default CJsonValue marks what does not apply or did not change.
 */
#include "ConversionDocument.h"

#include "PresetJson.h"
#include "PresetText.h"

namespace {
using CChanges = CConversionChanges;

const char* LinkWord(CChanges::LinkChange nChange) {
    switch (nChange) {
    case CChanges::kLinkSame:
        return "same";
    case CChanges::kLinkRepointed:
        return "re-pointed";
    case CChanges::kLinkCut:
        return "cut";
    case CChanges::kLinkUnassigned:
        return "unassigned";
    case CChanges::kLinkNew:
        break;
    }
    return "new";
}

const char* ParamWord(CParamListDiff::Kind nKind) {
    switch (nKind) {
    // A kept parameter is called shifted because ModuleChanges passes one on only when its index
    // differs.
    case CParamListDiff::kKept:
        return "shifted";
    case CParamListDiff::kMoved:
        return "moved";
    case CParamListDiff::kChanged:
        return "changed";
    case CParamListDiff::kDropped:
        return "dropped";
    case CParamListDiff::kAdded:
        break;
    }
    return "added";
}

CJsonValue Indices(const std::vector<int>& indices) {
    CJsonValue list = CJsonValue::Array();
    for (int n : indices) {
        list.Add(n);
    }
    return list;
}

// Keeps kNone out of the document, so that a reader cannot take it for an index.
CJsonValue IndexOrNull(int n) {
    return n == CChanges::kNone ? CJsonValue() : CJsonValue(n);
}

// Equal values give an empty value rather than an object: 4 and 4 give nothing to tell, 4 and 7
// give before 4 and after 7.
CJsonValue BeforeAfter(int nBefore, int nAfter) {
    return nBefore == nAfter ? CJsonValue()
                             : CJsonValue::Object().Set("before", nBefore).Set("after", nAfter);
}

// Leaves out strWhy, which only modifiers' fates carry; Modifiers adds it to the object returned
// here.
CJsonValue Fate(const CChanges::tagFATE& fate) {
    return CJsonValue::Object()
        .Set("kind", CChanges::FateWord(fate.nFate))
        .Set("to", Indices(fate.to));
}

// Against the module it is, or was split from; its parameters against those of its basis, each
// that is not kept at its place.
CJsonValue ModuleChanges(const CChanges& changes, int k) {
    const CChanges::tagORIGIN& origin = changes.GetModuleOrigins()[k];
    // This test must stay ahead of the lookups below: an inserted module has an empty from list
    // and no parameter diff, so from[0] and the dereference would both be invalid.
    if (origin.nOrigin == CChanges::kFromNothing) {
        return CJsonValue();
    }
    // The first source index is the module this one is or was split from, which need not be the
    // basis. With from {1, 0} and basis 0, type and effect are compared with source 1 while the
    // diff below is against source 0.
    const CFxModule& before = *changes.GetSource().m_modules.GetAt(origin.from[0]);
    const CFxModule& after = *changes.GetConverted().m_modules.GetAt(k);
    CJsonValue params = CJsonValue::Array();
    for (const CParamListDiff::tagENTRY& entry : changes.GetParamDiff(k)->GetEntries()) {
        // Leaves out only parameters kept at the same index. One kept but gone from 2 to 1 is
        // listed as shifted, and one changed in place is listed with equal indices.
        if (entry.nKind != CParamListDiff::kKept || entry.nFrom != entry.nTo) {
            params.Add(CJsonValue::Object()
                           .Set("change", ParamWord(entry.nKind))
                           .Set("before", IndexOrNull(entry.nFrom))
                           .Set("after", IndexOrNull(entry.nTo)));
        }
    }
    return CJsonValue::Object()
        .Set("type", BeforeAfter(before.m_nType, after.m_nType))
        .Set("effect", BeforeAfter(before.m_nEffectId, after.m_nEffectId))
        .Set("params", params);
}

CJsonValue Modules(const CChanges& changes) {
    CJsonValue before = CJsonValue::Array();
    const CPreset& source = changes.GetSource();
    for (int a = 0; a < source.m_modules.GetSize(); ++a) {
        // The fate is found by the same index as the module, so there must be one fate for each
        // module of the source preset.
        before.Add(CPresetJson::Module(a, *source.m_modules.GetAt(a))
                       .Set("fate", Fate(changes.GetModuleFates()[a])));
    }
    CJsonValue after = CJsonValue::Array();
    const CPreset& converted = changes.GetConverted();
    for (int k = 0; k < converted.m_modules.GetSize(); ++k) {
        const CChanges::tagORIGIN& origin = changes.GetModuleOrigins()[k];
        after.Add(
            CPresetJson::Module(k, *converted.m_modules.GetAt(k))
                .Set("origin", CJsonValue::Object()
                                   .Set("kind", CChanges::OriginWord(origin.nOrigin, "inserted"))
                                   .Set("from", Indices(origin.from))
                                   .Set("basis", IndexOrNull(origin.nBasis)))
                .Set("changes", ModuleChanges(changes, k)));
    }
    return CJsonValue::Object().Set("before", before).Set("after", after);
}

CJsonValue LinkChanges(const CChanges& changes, int k) {
    CJsonValue links = CJsonValue::Array();
    const std::vector<CChanges::tagLINK>& followed = changes.GetLinks(k);
    for (int l = 0; l < static_cast<int>(followed.size()); ++l) {
        const CChanges::tagLINK& link = followed[l];
        // Stays empty for a link of an added modifier, which has no link before.
        CJsonValue was;
        if (link.pBefore != nullptr) {
            // An unassigned link gets an empty module, so that the kUnassigned marker does not
            // show up as an index; its parameter number is written as it stands.
            const bool bAssigned = link.pBefore->nModule != tagPARAM_LINK::kUnassigned;
            was = CJsonValue::Object()
                      .Set("module", bAssigned ? CJsonValue(link.pBefore->nModule) : CJsonValue())
                      .Set("param", link.pBefore->nParam);
        }
        links.Add(CJsonValue::Object()
                      .Set("index", l)
                      .Set("change", LinkWord(link.nChange))
                      .Set("was", was)
                      .Set("why", link.strWhyCut.empty() ? CJsonValue() : link.strWhyCut));
    }
    return links;
}

CJsonValue Modifiers(const CChanges& changes) {
    CJsonValue before = CJsonValue::Array();
    const CPreset& source = changes.GetSource();
    for (int j = 0; j < source.m_modifiers.GetSize(); ++j) {
        const CChanges::tagFATE& fate = changes.GetModifierFates()[j];
        // The reason is set for every modifier, empty unless it was removed, so each fate has the
        // same members.
        before.Add(
            CPresetJson::Modifier(j, *source.m_modifiers.GetAt(j))
                .Set("fate", Fate(fate).Set("why", fate.strWhy.empty() ? CJsonValue()
                                                                       : CJsonValue(fate.strWhy))));
    }
    CJsonValue after = CJsonValue::Array();
    const CPreset& converted = changes.GetConverted();
    for (int k = 0; k < converted.m_modifiers.GetSize(); ++k) {
        const CChanges::tagORIGIN& origin = changes.GetModifierOrigins()[k];
        // No basis is written, unlike for modules: the parameters of modifiers are not compared,
        // and their nBasis is always kNone.
        after.Add(CPresetJson::Modifier(k, *converted.m_modifiers.GetAt(k))
                      .Set("origin", CJsonValue::Object()
                                         .Set("kind", CChanges::OriginWord(origin.nOrigin, "added"))
                                         .Set("from", Indices(origin.from)))
                      .Set("link_changes", LinkChanges(changes, k)));
    }
    return CJsonValue::Object().Set("before", before).Set("after", after);
}

// Gives the size of every block, changed or not, so that a position in the list is the block's
// number.
CJsonValue BlockSizes(const CPreset& preset) {
    CJsonValue sizes = CJsonValue::Array();
    for (const CKavloContainer& block : preset.m_blocks) {
        sizes.Add(block.m_bytes.GetSize());
    }
    return sizes;
}

// A block whose size changed has no entries under "bytes"; its change shows only as a difference
// between the two size lists.
CJsonValue Blocks(const CChanges& changes) {
    CJsonValue bytes = CJsonValue::Array();
    for (const CChanges::tagBLOCK_BYTE& change : changes.GetBlockBytes()) {
        bytes.Add(CJsonValue::Object()
                      .Set("block", change.nBlock)
                      .Set("byte", change.nByte)
                      .Set("before", change.nBefore)
                      .Set("after", change.nAfter));
    }
    return CJsonValue::Object()
        .Set("sizes_before", BlockSizes(changes.GetSource()))
        .Set("sizes_after", BlockSizes(changes.GetConverted()))
        .Set("bytes", bytes);
}
} // namespace

// Both products are read from the presets, so "to" is what the converted copy holds and not the
// number that was asked for. The name comes from the source and is converted to UTF-8.
CJsonValue CConversionDocument::Make(const CConversionChanges& changes) {
    const CPreset& source = changes.GetSource();
    return CJsonValue::Object()
        .Set("name", CPresetText::ToUtf8(source.m_strName.GetString()))
        .Set("from", CPresetJson::Product(source.m_nProductId))
        .Set("to", CPresetJson::Product(changes.GetConverted().m_nProductId))
        .Set("modules", Modules(changes))
        .Set("modifiers", Modifiers(changes))
        .Set("blocks", Blocks(changes));
}
