/*
 * Edits a decoded preset through small random steps. Each choice is drawn from m_random, so a draw
 * added or moved changes what a seed yields from there on. Mutate runs a few rounds of Step, which
 * picks one edit and hands it to a Change or Move method; false from these means that they found
 * nothing to edit and left the preset as it was, and Mutate draws again. The edits reach their
 * records through ModuleList and ModifierList, which give null when the preset has no such list.
 * CrossOver stands apart and copies parts of a second preset. Presets passed in need at least one
 * message.
 */
#include "StructureMutator.h"

#include "conversion/ModuleCodes.h"
#include "preset/Products.h"
#include "support/ValueLimits.h"

#include <algorithm>
#include <iterator>

namespace {

// Module indices the product pairs' edits name, the list limit and the one-byte ends.
const int kModuleIndices[] = {0, 4, 5, 11, 12, 13, 99, 100, 253, 254, 255};
// These go into a link's nParam byte and never index a list, so 254 and 255 need no parameter
// behind them.
const int kParamIndices[] = {0, 1, 2, 3, 4, 5, 6, 7, 254, 255};
// List counts: empty, one, the sizes the edits need, the reader's limit, and the byte's end.
const int kListCounts[] = {0, 1, 5, 6, 12, 13, 14, 100, 101, 255};
const int kRecordCounts[] = {0, 1, 2, 4, 5, 6, 7, 255};
const std::size_t kBlockLengths[] = {0, 4, 5, 8};
const BYTE kTypes[] = {kType14, kTypeQ, kTypeR, kTypeS, 0x54, 0x55, 0x56,
                       kTypeW,  kTypeD, kTypeN, 0x00,   0x01, 0xFF};
const WORD kEffects[] = {kEffect100,  kEffect101,  kEffect102,  kEffect600, kEffect601, kEffect900,
                         kEffect2000, kEffect2100, kEffect2101, 0,          0xFFFF};
// Types and effects that the rules name together: the three type-0x14 layouts, the merged and
// split modules, the modules that conversion creates, and effect 601 on another type.
struct tagKIND {
    BYTE nType;
    WORD nEffectId;
};
// Type and effect are taken from the same entry. Drawn separately from the 13 types and 11 effects
// above, a given pair would come up about once in 143 draws.
const tagKIND kKinds[] = {{kType14, kEffect100}, {kType14, kEffect101}, {kType14, kEffect102},
                          {kTypeN, kEffect2100}, {kTypeS, kEffect2101}, {kTypeS, kEffect2100},
                          {kTypeD, kEffect2000}, {kTypeD, kEffect601},  {kTypeN, kEffect2101}};
const BYTE kModifierKinds[] = {kModifierKind130, 0, 7, 255};
const BYTE kProducts[] = {kProduct56, kProduct57, kProduct58, kProduct5A, 0x00,
                          0x55,       0x59,       0x5B,       0x7F};

// A new step goes before kStepCount and needs a case of its own in Step; without one it would fall
// to the default there and move a message.
enum Step : int {
    kValueStep,
    kTypeStep,
    kEffectStep,
    kPositionStep,
    kKindStep,
    kFlagStep,
    kLinkModuleStep,
    kLinkParamStep,
    kModifierKindStep,
    kProductStep,
    kListCountStep,
    kCountByteStep,
    kRecordCountStep,
    kBlockLengthStep,
    kInsertStep,
    kRemoveStep,
    kDuplicateStep,
    kMessageStep,
    kStepCount,
};
enum ModuleField : int { kTypeField, kEffectField, kPositionField, kKindField, kFlagField };
// MoveRecord tests only for kRemove and kDuplicate; kInsert is what remains.
enum RecordMove : int { kInsert, kRemove, kDuplicate };

constexpr int kMostSteps = 4;
constexpr int kExtraValueSteps = 2;
// Bounds the redraws in Mutate, since many steps find nothing to change in a preset without module
// or modifier lists.
constexpr int kTriesPerStep = 8;
// Module 0 or 1 holds the flag parameter of every type that has one.
constexpr int kLastFlagIndex = 1;

// fresh is used only when the list is empty. One item and a count of 5 give five equal items; a
// count of 0 empties the list.
template <class T> void Resize(std::vector<T>& items, std::size_t nCount, const T& fresh) {
    // Grows by copies of the last element, so that a long list still looks like the short one.
    while (items.size() < nCount) {
        items.push_back(items.empty() ? fresh : items.back());
    }
    items.resize(nCount);
}
} // namespace

// Uniform over 0 to n - 1. The test keeps n = 0 away from the distribution, whose upper bound must
// not lie below its lower one.
int CStructureMutator::Below(int n) {
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random);
}

bool CStructureMutator::OneIn(int n) {
    return Below(n) == 0;
}

// Takes a limit and moves it by at most kValueSpread either way: with a spread of 2, Below(5) - 2
// would give -2 to 2. Wrapped32 then brings the sum into 32 bits.
tagPARAM CStructureMutator::Value() {
    const long long nWide = Pick(kValueLimits) + Below(2 * kValueSpread + 1) - kValueSpread;
    const int nValue = Wrapped32(nWide);
    int nNarrowest = 0;
    // Relies on some width up to kLongestWidth holding any 32-bit value; the draw of a wider one
    // below counts from here to kLongestWidth.
    while (!WidthHolds(nNarrowest, nValue)) {
        ++nNarrowest;
    }
    // The narrowest width that holds the value, or any wider one.
    return {nValue, nNarrowest + Below(kLongestWidth - nNarrowest + 1)};
}

// Gives a position below nCount. The 0 for an empty list is no valid position, so callers test for
// an empty list first or pass the size plus one.
int CStructureMutator::ModuleIndex(int nCount) {
    if (nCount <= 0) {
        return 0;
    }
    // Mostly one of the indices that the rules name, among those the list holds.
    if (!OneIn(4)) {
        // Needs kModuleIndices in ascending order, as upper_bound searches by halves. It counts
        // the entries that are positions in the list: for nCount 13 it stops at the first above 12
        // and finds five, 0, 4, 5, 11 and 12.
        const auto nNamed = static_cast<int>(
            std::upper_bound(std::begin(kModuleIndices), std::end(kModuleIndices), nCount - 1) -
            std::begin(kModuleIndices));
        if (nNamed > 0) {
            return kModuleIndices[Below(nNamed)];
        }
    }
    return Below(nCount);
}

// With five parameters, position 0 comes up in 35 of 100 draws (25 from the first half, 10 from
// the second) and position 4 in 10.
int CStructureMutator::ParamIndex(int nCount) {
    if (nCount <= 0) {
        return 0;
    }
    // Half the time parameter 0 or 1: the flag parameters and the one that the merge shifts.
    return OneIn(2) ? Below(std::min(nCount, kLastFlagIndex + 1)) : Below(nCount);
}

// Draws among all module lists of the preset. The pointer leads into fields, so use it before
// messages are added or removed.
tagFIELDS_MESSAGE* CStructureMutator::ModuleList(CPresetFields& fields) {
    const std::vector<tagFIELDS_MESSAGE*> lists = fields.ModuleLists();
    return lists.empty() ? nullptr : lists[Below(static_cast<int>(lists.size()))];
}

tagFIELDS_MESSAGE* CStructureMutator::ModifierList(CPresetFields& fields) {
    const std::vector<tagFIELDS_MESSAGE*> lists = fields.ModifierLists();
    return lists.empty() ? nullptr : lists[Below(static_cast<int>(lists.size()))];
}

// Makes 0 to 7 parameters, so the one at kLastFlagIndex is either missing or 1, a flag that is not
// zero.
CModuleSpec CStructureMutator::NewModule() {
    CModuleSpec module{Pick(kTypes), static_cast<BYTE>(Pick(kModuleIndices)), Pick(kEffects), {}};
    module.m_params.resize(static_cast<std::size_t>(Below(8)), tagPARAM{1, 0});
    if (!module.m_params.empty()) {
        module.m_params[0] = Value();
    }
    return module;
}

tagPARAM_LINK CStructureMutator::NewLink() {
    return tagPARAM_LINK{static_cast<BYTE>(Pick(kModuleIndices)),
                         static_cast<BYTE>(Pick(kParamIndices)), Value(), Value()};
}

// One parameter and one link, so that both branches of ChangeValue find something in a new
// modifier.
CModifierSpec CStructureMutator::NewModifier() {
    CModifierSpec modifier{Pick(kModifierKinds), {Value()}, {}};
    modifier.m_links.push_back(NewLink());
    return modifier;
}

// Tries a module parameter three times in four and goes on to the modifiers when there is no
// module or the drawn one has no parameters. False can come back although another record still
// holds a value; the redraw in Mutate makes up for that.
bool CStructureMutator::ChangeValue(CPresetFields& fields) {
    tagFIELDS_MESSAGE* pModules = ModuleList(fields);
    if (pModules != nullptr && !pModules->modules.empty() && OneIn(4) == false) {
        std::vector<CModuleSpec>& modules = pModules->modules;
        CModuleSpec& module = modules[ModuleIndex(static_cast<int>(modules.size()))];
        if (!module.m_params.empty()) {
            module.m_params[ParamIndex(static_cast<int>(module.m_params.size()))] = Value();
            return true;
        }
    }
    tagFIELDS_MESSAGE* pModifiers = ModifierList(fields);
    if (pModifiers == nullptr || pModifiers->modifiers.empty()) {
        return false;
    }
    CModifierSpec& modifier =
        pModifiers->modifiers[Below(static_cast<int>(pModifiers->modifiers.size()))];
    if (!modifier.m_links.empty() && OneIn(2)) {
        tagPARAM_LINK& link = modifier.m_links[Below(static_cast<int>(modifier.m_links.size()))];
        (OneIn(2) ? link.value1 : link.value2) = Value();
        return true;
    }
    if (modifier.m_params.empty()) {
        return false;
    }
    modifier.m_params[Below(static_cast<int>(modifier.m_params.size()))] = Value();
    return true;
}

bool CStructureMutator::ChangeModule(CPresetFields& fields, int nWhat) {
    tagFIELDS_MESSAGE* pList = ModuleList(fields);
    if (pList == nullptr || pList->modules.empty()) {
        return false;
    }
    CModuleSpec& module = pList->modules[ModuleIndex(static_cast<int>(pList->modules.size()))];
    switch (nWhat) {
    case kTypeField:
        // One draw in six takes any byte, so codes outside kTypes turn up too.
        module.m_nType = OneIn(6) ? static_cast<BYTE>(Below(256)) : Pick(kTypes);
        break;
    case kEffectField:
        module.m_nEffectId = OneIn(6) ? static_cast<WORD>(Below(0x10000)) : Pick(kEffects);
        break;
    case kPositionField:
        // Only the field changes; the module keeps its place in the list, so the two can disagree.
        module.m_nPosition = static_cast<BYTE>(Pick(kModuleIndices));
        break;
    case kKindField: {
        // A module that the rules single out, whole: its kind, its flag parameter zero or not,
        // and a value at a limit in parameter 0, the one that the merge and the split shift.
        const tagKIND kind = Pick(kKinds);
        module.m_nType = kind.nType;
        module.m_nEffectId = kind.nEffectId;
        // Parameters 0 and 1 are both written below, so both must exist: a module without
        // parameters first grows to two zeros.
        if (module.m_params.size() <= kLastFlagIndex) {
            module.m_params.resize(kLastFlagIndex + 1, tagPARAM{0, 0});
        }
        module.m_params[kLastFlagIndex] = OneIn(2) ? tagPARAM{0, 0} : tagPARAM{1, 0};
        module.m_params[0] = Value();
        break;
    }
    default: {
        // A flag parameter, zero or not, grown into the list when it is short.
        const auto nFlag = static_cast<std::size_t>(Below(kLastFlagIndex + 1));
        if (module.m_params.size() <= nFlag) {
            module.m_params.resize(nFlag + 1, tagPARAM{0, 0});
        }
        // Zero in half the draws, 1 in a quarter, a value near a limit in the last quarter.
        module.m_params[nFlag] = OneIn(2) ? tagPARAM{0, 0} : OneIn(2) ? tagPARAM{1, 0} : Value();
        break;
    }
    }
    return true;
}

// Fills an empty list, or a modifier without links, before the change, so false means only that
// the preset has no modifier list.
bool CStructureMutator::ChangeLink(CPresetFields& fields, bool bModule) {
    tagFIELDS_MESSAGE* pList = ModifierList(fields);
    if (pList == nullptr) {
        return false;
    }
    if (pList->modifiers.empty()) {
        pList->modifiers.push_back(NewModifier());
        // The count byte becomes 1 here, even if an earlier step had set it to something else.
        pList->nCount = static_cast<BYTE>(pList->modifiers.size());
    }
    CModifierSpec& modifier = pList->modifiers[Below(static_cast<int>(pList->modifiers.size()))];
    if (modifier.m_links.empty()) {
        modifier.m_links.push_back(NewLink());
    }
    tagPARAM_LINK& link = modifier.m_links[Below(static_cast<int>(modifier.m_links.size()))];
    if (bModule) {
        link.nModule = static_cast<BYTE>(OneIn(6) ? Below(256) : Pick(kModuleIndices));
    } else {
        link.nParam = static_cast<BYTE>(OneIn(6) ? Below(256) : Pick(kParamIndices));
    }
    return true;
}

bool CStructureMutator::ChangeModifierKind(CPresetFields& fields) {
    tagFIELDS_MESSAGE* pList = ModifierList(fields);
    if (pList == nullptr || pList->modifiers.empty()) {
        return false;
    }
    pList->modifiers[Below(static_cast<int>(pList->modifiers.size()))].m_nType =
        OneIn(6) ? static_cast<BYTE>(Below(256)) : Pick(kModifierKinds);
    return true;
}

// Three draws in four give the whole preset one product; the rest change a single message, so that
// the messages of a preset can name different products.
bool CStructureMutator::ChangeProduct(CPresetFields& fields) {
    const BYTE nProduct = Pick(kProducts);
    if (OneIn(4)) {
        fields.m_messages[Below(static_cast<int>(fields.m_messages.size()))].nProductId = nProduct;
        return true;
    }
    for (tagFIELDS_MESSAGE& message : fields.m_messages) {
        message.nProductId = nProduct;
    }
    return true;
}

// With bCountByteOnly the records stay, so the byte can claim more or fewer than there are, such
// as 255 over a list of 13. Otherwise the list is cut or grown to match the byte.
bool CStructureMutator::ChangeListCount(CPresetFields& fields, bool bCountByteOnly) {
    tagFIELDS_MESSAGE* pList = OneIn(2) ? ModuleList(fields) : ModifierList(fields);
    if (pList == nullptr) {
        return false;
    }
    const int nCount = Pick(kListCounts);
    pList->nCount = static_cast<BYTE>(nCount);
    if (bCountByteOnly) {
        return true;
    }
    if (pList->nProcedureId == CPresetFields::kModuleListProcedure) {
        Resize(pList->modules, static_cast<std::size_t>(nCount), NewModule());
    } else {
        Resize(pList->modifiers, static_cast<std::size_t>(nCount), NewModifier());
    }
    return true;
}

// Resizes the lists inside one module or modifier. nCount counts the modules or modifiers
// themselves, so it is left alone.
bool CStructureMutator::ChangeRecordCount(CPresetFields& fields) {
    const auto nCount = static_cast<std::size_t>(Pick(kRecordCounts));
    tagFIELDS_MESSAGE* pModules = ModuleList(fields);
    if (pModules != nullptr && !pModules->modules.empty() && OneIn(2)) {
        CModuleSpec& module =
            pModules->modules[ModuleIndex(static_cast<int>(pModules->modules.size()))];
        Resize(module.m_params, nCount, tagPARAM{0, 0});
        return true;
    }
    tagFIELDS_MESSAGE* pModifiers = ModifierList(fields);
    if (pModifiers == nullptr || pModifiers->modifiers.empty()) {
        return false;
    }
    CModifierSpec& modifier =
        pModifiers->modifiers[Below(static_cast<int>(pModifiers->modifiers.size()))];
    if (OneIn(2)) {
        Resize(modifier.m_params, nCount, tagPARAM{0, 0});
    } else {
        Resize(modifier.m_links, nCount, NewLink());
    }
    return true;
}

bool CStructureMutator::ChangeBlockLength(CPresetFields& fields) {
    std::vector<tagFIELDS_MESSAGE*> blocks;
    for (tagFIELDS_MESSAGE& message : fields.m_messages) {
        if (message.nProcedureId == CPresetFields::kBlockProcedure && !message.bRecords) {
            blocks.push_back(&message);
        }
    }
    if (blocks.empty()) {
        return false;
    }
    WireBytes& payload = blocks[Below(static_cast<int>(blocks.size()))]->payload;
    // A shorter length cuts off the end; a longer one repeats a single drawn byte, so going from 5
    // to 8 adds the same byte three times.
    payload.resize(Pick(kBlockLengths), static_cast<BYTE>(Below(256)));
    return true;
}

// Inserts, removes or duplicates a module, a modifier, a link or a module's parameter.
bool CStructureMutator::MoveRecord(CPresetFields& fields, int nMove) {
    tagFIELDS_MESSAGE* pList = OneIn(2) ? ModuleList(fields) : ModifierList(fields);
    if (pList == nullptr) {
        return false;
    }
    // Only a count byte that agreed with the list before the edit is brought up to date after it.
    // One that an earlier step set apart from the list stays wrong.
    const bool bKeepCount = pList->nCount == pList->modules.size() + pList->modifiers.size();
    const auto edit = [&](auto& items, const auto& fresh, int nAt) {
        const auto n = static_cast<int>(items.size());
        if (nMove == kRemove) {
            if (n == 0) {
                return false;
            }
            // nAt is drawn from one more than the size, to allow inserting at the end. Removal
            // takes the last item then: of three items, nAt 3 erases item 2.
            items.erase(items.begin() + std::min(nAt, n - 1));
            return true;
        }
        const int nWhere = std::min(nAt, n);
        // A duplicate copies any item, not the one at nWhere. An empty list has none to copy, so
        // fresh goes in instead.
        items.insert(items.begin() + nWhere,
                     nMove == kDuplicate && n > 0 ? items[Below(n)] : fresh);
        return true;
    };
    bool bDone = false;
    if (pList->nProcedureId == CPresetFields::kModuleListProcedure) {
        std::vector<CModuleSpec>& modules = pList->modules;
        const int nAt = ModuleIndex(static_cast<int>(modules.size()) + 1);
        if (!modules.empty() && OneIn(4)) {
            // Edits inside a module or a modifier leave the number of records in the list as it
            // was, and so the count byte too.
            std::vector<tagPARAM>& params =
                modules[Below(static_cast<int>(modules.size()))].m_params;
            bDone = edit(params, Value(), ParamIndex(static_cast<int>(params.size()) + 1));
        } else {
            bDone = edit(modules, NewModule(), nAt);
        }
    } else {
        std::vector<CModifierSpec>& modifiers = pList->modifiers;
        if (!modifiers.empty() && OneIn(2)) {
            std::vector<tagPARAM_LINK>& links =
                modifiers[Below(static_cast<int>(modifiers.size()))].m_links;
            bDone = edit(links, NewLink(), Below(static_cast<int>(links.size()) + 1));
        } else {
            bDone = edit(modifiers, NewModifier(), Below(static_cast<int>(modifiers.size()) + 1));
        }
    }
    if (bKeepCount) {
        // The byte ends at 255: a list that grows to 256 records gets 0.
        pList->nCount = static_cast<BYTE>(pList->modules.size() + pList->modifiers.size());
    }
    return bDone;
}

// A whole message removed or repeated: eight or ten messages, or one out of place.
bool CStructureMutator::MoveMessage(CPresetFields& fields) {
    std::vector<tagFIELDS_MESSAGE>& messages = fields.m_messages;
    const int nAt = Below(static_cast<int>(messages.size()));
    // A lone message is repeated, not removed, because later steps draw a position in m_messages
    // and need one to be there.
    if (OneIn(2) && messages.size() > 1) {
        messages.erase(messages.begin() + nAt);
    } else {
        const tagFIELDS_MESSAGE copy = messages[static_cast<std::size_t>(nAt)];
        messages.insert(messages.begin() + Below(static_cast<int>(messages.size()) + 1), copy);
    }
    return true;
}

bool CStructureMutator::Step(CPresetFields& fields) {
    // Values are what most rules act on: they take kExtraValueSteps more shares of the steps.
    const int nStep = Below(kStepCount + kExtraValueSteps);
    // kStepCount is 18, so the draw runs from 0 to 19, and 0, 18 and 19 all change a value: 3 in
    // 20.
    switch (nStep < kStepCount ? nStep : kValueStep) {
    case kValueStep:
        return ChangeValue(fields);
    case kTypeStep:
        return ChangeModule(fields, kTypeField);
    case kEffectStep:
        return ChangeModule(fields, kEffectField);
    case kPositionStep:
        return ChangeModule(fields, kPositionField);
    case kKindStep:
        return ChangeModule(fields, kKindField);
    case kFlagStep:
        return ChangeModule(fields, kFlagField);
    case kLinkModuleStep:
        return ChangeLink(fields, true);
    case kLinkParamStep:
        return ChangeLink(fields, false);
    case kModifierKindStep:
        return ChangeModifierKind(fields);
    case kProductStep:
        return ChangeProduct(fields);
    case kListCountStep:
        return ChangeListCount(fields, false);
    case kCountByteStep:
        return ChangeListCount(fields, true);
    case kRecordCountStep:
        return ChangeRecordCount(fields);
    case kBlockLengthStep:
        return ChangeBlockLength(fields);
    case kInsertStep:
        return MoveRecord(fields, kInsert);
    case kRemoveStep:
        return MoveRecord(fields, kRemove);
    case kDuplicateStep:
        return MoveRecord(fields, kDuplicate);
    default:
        return MoveMessage(fields);
    }
}

void CStructureMutator::Mutate(CPresetFields& fields) {
    // One step half the time, two to four otherwise, so that a change that needs several fields
    // (a module's kind, its flag and a value) comes together.
    const int nSteps = OneIn(2) ? 1 : 2 + Below(kMostSteps - 1);
    for (int i = 0; i < nSteps; ++i) {
        // A failed Step changed nothing, so another is drawn in its place. After kTriesPerStep
        // failures the round is dropped, and the preset may come out unchanged.
        for (int nTry = 0; nTry < kTriesPerStep && !Step(fields); ++nTry) {
        }
    }
}

void CStructureMutator::CrossOver(CPresetFields& fields, const CPresetFields& other) {
    // The list methods take a preset that can be changed, so the const one is copied. pFrom points
    // into this copy.
    CPresetFields donor = other;
    tagFIELDS_MESSAGE* pTo = nullptr;
    tagFIELDS_MESSAGE* pFrom = nullptr;
    switch (Below(4)) {
    case 0: // a module or a modifier of the other in place of one of ours
    case 1: {
        const bool bModules = OneIn(2);
        pTo = bModules ? ModuleList(fields) : ModifierList(fields);
        pFrom = bModules ? ModuleList(donor) : ModifierList(donor);
        // When either side lacks such a list, fields stays as it was.
        if (pTo == nullptr || pFrom == nullptr) {
            break;
        }
        // With bTail, our items before nTo are followed by the other's from nFrom on: five of ours
        // with nTo 2 and six of the other's with nFrom 4 give 2 + 2 = 4 items. An nTo of 0 keeps
        // none of ours.
        auto take = [&](auto& to, const auto& from, bool bTail) {
            if (to.empty() || from.empty()) {
                return;
            }
            const int nTo = Below(static_cast<int>(to.size()));
            const int nFrom = Below(static_cast<int>(from.size()));
            if (bTail) {
                to.resize(static_cast<std::size_t>(nTo));
                to.insert(to.end(), from.begin() + nFrom, from.end());
            } else {
                to[static_cast<std::size_t>(nTo)] = from[static_cast<std::size_t>(nFrom)];
            }
        };
        const bool bTail = OneIn(2);
        // Both vectors are offered; take returns at once for a kind that is empty on either side.
        take(pTo->modules, pFrom->modules, bTail);
        take(pTo->modifiers, pFrom->modifiers, bTail);
        // Set even when take did nothing, so a count byte that was wrong before is put right here.
        pTo->nCount = static_cast<BYTE>(pTo->modules.size() + pTo->modifiers.size());
        break;
    }
    case 2: // the other's product
        for (tagFIELDS_MESSAGE& message : fields.m_messages) {
            // The first message stands for the whole donor, whose messages may name different
            // products.
            message.nProductId = donor.m_messages.front().nProductId;
        }
        break;
    default: { // a whole message of the other at its place
        // The shorter preset sets the bound, so that the position exists in both.
        const std::size_t nAt = static_cast<std::size_t>(
            Below(static_cast<int>(std::min(fields.m_messages.size(), donor.m_messages.size()))));
        fields.m_messages[nAt] = donor.m_messages[nAt];
        break;
    }
    }
}
