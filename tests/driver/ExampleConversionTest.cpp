// Every example preset converted to every product, checked against the converted preset as
// written out by hand below and encoded by the fixture builder: which modules each target has
// in which order, what the amp, filter, drive and gate modules become, and where every link
// points afterwards.

#include "NativePresetConversionServer.h"
#include "preset/Preset.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {
// Stands for the module of a link that points nowhere. It can't clash with a real one here, as the
// examples hold at most 16 modules, numbered 0 to 15. A link that a conversion cuts gets this
// module but keeps its old parameter number, which is why the lists below say {kNone, 3} and not
// {kNone, 0}.
constexpr BYTE kNone = 255; // an unassigned link

// What a conversion to 0x57 or 0x5A puts in: a drive and a gate, both off, and on 0x5A a macro
// modifier with three unassigned links.
const CModuleSpec kNewDrive = M(0x64, 2000, {P(0), P(0), P(0), P(0), P(0)});
// Goes in at place 12, in lists for 0x57 only; the lists for 0x5A gain no gate module. The first
// parameter is the switch, so its 0 means off.
const CModuleSpec kNewGate = M(0x6E, 2100, {P(0), P(0)});
// Comes last in each 0x5A list, after the source's own modifiers. A source that already has a
// modifier 130, such as studio-hall, still gets this one as well.
const CModifierSpec kNewMacro = {
    130, {P(0)}, {L(kNone, 0, P(0), P(0)), L(kNone, 0, P(0), P(0)), L(kNone, 0, P(0), P(0))}};

// Where one link points after a conversion. The link's two values are left out because they have
// to come through as they were.
struct tagTARGET {
    BYTE nModule;
    BYTE nParam;
};

// The modifier with its links pointing at these modules and parameters, values unchanged.
CModifierSpec Retargeted(CModifierSpec modifier, const std::vector<tagTARGET>& targets) {
    // This check reports a list of the wrong length but doesn't end the test, so the loop has to
    // stop at the shorter of the two to stay inside both.
    EXPECT_EQ(modifier.m_links.size(), targets.size());
    for (std::size_t i = 0; i < targets.size() && i < modifier.m_links.size(); ++i) {
        modifier.m_links[i].nModule = targets[i].nModule;
        modifier.m_links[i].nParam = targets[i].nParam;
    }
    return modifier;
}

// The header fields, blocks and stored payload of an example; its first byte value sets the
// header's single bytes.
CPresetSpec Header(BYTE nProduct, BYTE nDeviceId, const char* lpszName, BYTE nFirst,
                   std::array<BYTE, 4> tail, Bytes stored) {
    CPresetSpec spec;
    // Only a starting value, which On() replaces with the product asked for. The device id, name,
    // tail and payload have no such later step: they are expected to be the same on every product.
    spec.m_nProductId = nProduct;
    spec.m_nDeviceId = nDeviceId;
    spec.m_strName = lpszName;
    // The six single bytes get consecutive values, so two fields swapped by mistake show up: 0x31
    // gives 0x31 to 0x36.
    spec.m_nHeaderLead = nFirst;
    spec.m_nSharedByte1 = nFirst + 1;
    spec.m_nSharedByte2 = nFirst + 2;
    spec.m_tail = tail;
    spec.m_nModuleListLead = nFirst + 3;
    spec.m_nModifierListLead = nFirst + 4;
    spec.m_nTrailerByte = nFirst + 5;
    // The 0 at index 4 of each block is a placeholder that On() fills in. The other bytes have to
    // survive a conversion, and the lengths differ (8, 5, 12 and 6), with block 1 ending right at
    // the rewritten byte.
    spec.m_blocks[0] = {0x10, 0x20, 0x81, 0xFF, 0, 0x00, 0x7F, 0x42};
    spec.m_blocks[1] = {0x11, 0x00, 0x00, 0x90, 0};
    spec.m_blocks[2] = {0x12, 0x01, 0x02, 0x03, 0, 0xC0, 0x05, 0x06, 0x07, 0x08, 0xF7, 0x09};
    spec.m_blocks[3] = {0x13, 0x40, 0x40, 0x40, 0, 0xA5};
    spec.m_stored = std::move(stored);
    return spec;
}

// The preset for a product: its modules in this order, each numbered by its place, these
// modifiers, and byte 4 of block k at 7 + k on 0x57 and 0x5A, 6 + k on 0x56 and 0x58.
CPresetSpec On(CPresetSpec spec, BYTE nProduct, const std::vector<CModuleSpec>& modules,
               const std::vector<CModifierSpec>& modifiers) {
    spec.m_nProductId = nProduct;
    for (const CModuleSpec& module : modules) {
        spec.AddModule(module);
        // The number comes from the place in the target's list, so the same s[5] can be module 5
        // on one product and 6 on another. It is set after AddModule, when size() - 1 is the index
        // of the module just added.
        spec.m_modules.back().m_nPosition = static_cast<BYTE>(spec.m_modules.size() - 1);
    }
    spec.m_modifiers = modifiers;
    for (int k = 0; k < CPreset::kBlockCount; ++k) {
        // The source's own list passes through here too, so an example file must already carry the
        // values of its own product, such as 6, 7, 8 and 9 on 0x56.
        spec.m_blocks[k][kRewrittenBlockByte] = ConvertedBlockByte(nProduct, k);
    }
    return spec;
}

// ---- studio-hall.vxa, 0x56 ---------------------------------------------------------------------

CPresetSpec StudioHall(BYTE nProduct) {
    const CPresetSpec header = Header(0x56, 0x10, "Studio Hall", 0x01, {0x00, 0x08, 0x01, 0x00},
                                      {0x01, 0x02, 0x83, 0x40, 0x00, 0xF0, 0x7F});
    // Links refer to modules by their index in this list, 0 to 13. A drive put in at 5 therefore
    // moves s[5] and all that follow.
    const CModuleSpec s[] = {
        M(0x14, 100, {P(64), P(200, 1), P(1000, 2), P(0x012345, 3), P(-2, 4)}),
        M(0x01, 10, {P(100), P(0), P(127)}),
        M(0x51, 310, {P(20), P(1), P(300, 2)}),
        M(0x52, 320, {P(1), P(45)}),
        M(0x30, 410, {P(8), P(255, 1)}),
        M(0x22, 600, {P(0), P(10), P(20), P(30), P(40), P(50), P(99)}),
        M(0x54, 520, {P(3), P(1), P(70000, 3)}),
        M(0x20, 530, {P(90), P(1200, 2), P(7)}),
        M(0x55, 540, {P(0), P(0)}),
        M(0x31, 700, {P(16), P(100000, 4)}),
        M(0x56, 710, {P(2), P(1), P(250, 1)}),
        M(0x40, 800, {P(60), P(2000, 2), P(3), P(4)}),
        M(0x57, 810, {P(5), P(0)}),
        M(0x02, 20, {P(127), P(64)}),
    };
    // The links cover the ways a module can move: 0 is ahead of what goes in, 7 is behind the
    // drive, 11 is behind the drive and the gate. The last link is unassigned and must stay so.
    const CModifierSpec lfo = {1,
                               {P(2), P(500, 2)},
                               {L(0, 4, P(0), P(127)), L(7, 1, P(10), P(1000, 2)),
                                L(11, 0, P(0), P(255, 1)), L(kNone, 3, P(0), P(0))}};
    const CModifierSpec macro = {130, {P(0)}, {L(4, 1, P(0), P(200, 1)), L(13, 0, P(20), P(100))}};
    // Points at amp parameter 2 and at module 2, both ahead of any change, so it is expected as it
    // is on all four products.
    const CModifierSpec step = {
        5, {P(1), P(3), P(70000, 4)}, {L(0, 2, P(1), P(2)), L(2, 1, P(0), P(1))}};
    // 0x57 and 0x5A: the amp model gains a parameter at 3, which moves the link to parameter 4.
    const CModuleSpec amp102 =
        M(0x14, 102, {P(64), P(200, 1), P(1000, 2), P(0), P(0x012345, 3), P(-2, 4)});
    switch (nProduct) {
    // The drive at 5 moves modules 5 to 10 up by one, and the gate at 12 moves the rest up by two.
    // So the link to 7 goes to 8, 11 to 13 and 13 to 15.
    case 0x57:
        return On(header, 0x57,
                  {amp102, s[1], s[2], s[3], s[4], kNewDrive, s[5], s[6], s[7], s[8], s[9], s[10],
                   kNewGate, s[11], s[12], s[13]},
                  {Retargeted(lfo, {{0, 5}, {8, 1}, {13, 0}, {kNone, 3}}),
                   Retargeted(macro, {{4, 1}, {15, 0}}), step});
    // Without a gate, everything from 5 on moves by one only: 11 becomes 12 and 13 becomes 14.
    case 0x5A:
        return On(header, 0x5A,
                  {amp102, s[1], s[2], s[3], s[4], kNewDrive, s[5], s[6], s[7], s[8], s[9], s[10],
                   s[11], s[12], s[13]},
                  {Retargeted(lfo, {{0, 5}, {8, 1}, {12, 0}, {kNone, 3}}),
                   Retargeted(macro, {{4, 1}, {14, 0}}), step, kNewMacro});
    // No module goes in, and the amp's two new parameters come after the five it has, so no link
    // changes.
    case 0x58:
        return On(
            header, 0x58,
            {M(0x14, 101, {P(64), P(200, 1), P(1000, 2), P(0x012345, 3), P(-2, 4), P(0), P(0)}),
             s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13]},
            {lfo, macro, step});
    // The source itself. Both the check of the committed file and the conversion to the file's own
    // product end up here.
    default:
        return On(header, 0x56, {std::begin(s), std::end(s)}, {lfo, macro, step});
    }
}

// ---- stage-lead.vxb, 0x57 ----------------------------------------------------------------------

CPresetSpec StageLead(BYTE nProduct) {
    const CPresetSpec header =
        Header(0x57, 0x20, "Stage Lead", 0x11, {0x01, 0x08, 0x00, 0x02}, {0x21, 0x00, 0x90, 0x91});
    const CModuleSpec s[] = {
        M(0x14, 102, {P(30), P(180, 1), P(2500, 2), P(77), P(0x020304, 3), P(5)}),
        M(0x01, 10, {P(90), P(1)}),
        M(0x51, 310, {P(4), P(0), P(640, 2)}),
        M(0x20, 530, {P(50), P(3000, 2)}),
        M(0x53, 900, {P(10), P(0), P(20), P(300, 2), P(0)}),
        M(0x64, 2000, {P(12), P(0), P(40), P(90), P(1)}), // drive, off
        M(0x22, 601, {P(15), P(1), P(2), P(3), P(4), P(5), P(60)}),
        M(0x54, 520, {P(3), P(1), P(70000, 3)}),
        M(0x30, 410, {P(8), P(255, 1)}),
        M(0x55, 540, {P(1), P(1)}),
        M(0x31, 700, {P(16), P(100000, 4)}),
        M(0x40, 800, {P(60), P(2000, 2), P(3)}),
        M(0x6E, 2100, {P(0), P(35)}), // gate, off
        M(0x56, 710, {P(2), P(1), P(250, 1)}),
        M(0x57, 810, {P(5), P(1)}),
        M(0x02, 20, {P(127), P(64)}),
    };
    // One link each to the amp parameter that 0x56 lacks (3), to a module behind the drive (6), to
    // the gate (12) and to a module behind both (13).
    const CModifierSpec lfo = {1,
                               {P(1), P(400, 2)},
                               {L(0, 3, P(0), P(100)), L(6, 1, P(5), P(1000, 2)),
                                L(12, 1, P(0), P(64)), L(13, 0, P(10), P(20))}};
    const CModifierSpec pedal = {
        3, {P(0)}, {L(5, 0, P(0), P(127)), L(0, 4, P(1), P(2)), L(14, 1, P(0), P(300, 2))}};
    const CModifierSpec macro = {130, {P(0)}, {L(2, 2, P(0), P(127))}};
    // 0x56 and 0x58 drop the drive (5) and the gate (12), and the links to them.
    switch (nProduct) {
    // Amp parameter 3 goes, so its link is cut and the link to parameter 4 moves to 3. Modules 6
    // to 11 move down by one and those from 13 on by two: 6 becomes 5, 13 becomes 11, 14 becomes
    // 12. The filter turns from 601 into 600: its first parameter becomes 0 and its last 99, while
    // the five between stay.
    case 0x56:
        return On(header, 0x56,
                  {M(0x14, 100, {P(30), P(180, 1), P(2500, 2), P(0x020304, 3), P(5)}), s[1], s[2],
                   s[3], s[4], M(0x22, 600, {P(0), P(1), P(2), P(3), P(4), P(5), P(99)}), s[7],
                   s[8], s[9], s[10], s[11], s[13], s[14], s[15]},
                  {Retargeted(lfo, {{kNone, 3}, {5, 1}, {kNone, 1}, {11, 0}}),
                   Retargeted(pedal, {{kNone, 0}, {0, 3}, {12, 1}}), macro});
    // Amp parameter 3 isn't lost here: its 77 moves to 6, behind a new 0 at 5, and the link
    // follows from 3 to 6. The filter stays 601.
    case 0x58:
        return On(header, 0x58,
                  {M(0x14, 101, {P(30), P(180, 1), P(2500, 2), P(0x020304, 3), P(5), P(0), P(77)}),
                   s[1], s[2], s[3], s[4], s[6], s[7], s[8], s[9], s[10], s[11], s[13], s[14],
                   s[15]},
                  {Retargeted(lfo, {{0, 6}, {5, 1}, {kNone, 1}, {11, 0}}),
                   Retargeted(pedal, {{kNone, 0}, {0, 3}, {12, 1}}), macro});
    // The drive stays, so links to 5 and 6 hold, and only the modules behind the gate move: 13
    // becomes 12 and 14 becomes 13.
    case 0x5A:
        // The gate is off: module 4 stays as it is, and links to the gate are cut.
        return On(header, 0x5A,
                  {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[13],
                   s[14], s[15]},
                  {Retargeted(lfo, {{0, 3}, {6, 1}, {kNone, 1}, {12, 0}}),
                   Retargeted(pedal, {{5, 0}, {0, 4}, {13, 1}}), macro, kNewMacro});
    default:
        return On(header, 0x57, {std::begin(s), std::end(s)}, {lfo, pedal, macro});
    }
}

// ---- ambient-pad.vxc, 0x5A ---------------------------------------------------------------------

CPresetSpec AmbientPad(BYTE nProduct) {
    // The only example with an empty stored payload.
    const CPresetSpec header =
        Header(0x5A, 0x30, "Ambient Pad", 0x21, {0x02, 0x08, 0x03, 0x04}, {});
    // Module 4 has effect 2100 here, the same number as the gate module of 0x57. Only the first
    // argument, 0x53 against 0x6E, tells the two apart.
    const CModuleSpec s[] = {
        M(0x14, 102, {P(25), P(150, 1), P(4000, 2), P(11), P(0x030201, 3), P(-100, 4)}),
        M(0x01, 10, {P(80), P(0)}),
        M(0x52, 320, {P(0), P(45), P(900, 2)}),
        M(0x20, 530, {P(70), P(1500, 2)}),
        M(0x53, 2100, {P(9), P(1), P(33)}),
        M(0x64, 2000, {P(6), P(0), P(30), P(60), P(2)}), // drive, off
        M(0x22, 601, {P(40), P(1), P(2), P(3), P(4), P(5), P(6)}),
        M(0x30, 410, {P(8), P(200, 1)}),
        M(0x54, 520, {P(2), P(0), P(80000, 3)}),
        M(0x31, 700, {P(16), P(123456, 4)}),
        M(0x55, 540, {P(1), P(0)}),
        M(0x40, 800, {P(60), P(2000, 2), P(3)}),
        M(0x56, 710, {P(2), P(1), P(250, 1)}),
        M(0x57, 810, {P(5), P(1), P(12)}),
        M(0x02, 20, {P(127), P(64)}),
    };
    const CModifierSpec lfo = {1,
                               {P(3), P(250, 1)},
                               {L(0, 4, P(0), P(127)), L(5, 3, P(0), P(64)), L(4, 0, P(1), P(9)),
                                L(13, 2, P(0), P(1000, 2))}};
    const CModifierSpec envelope = {
        2, {P(0), P(1)}, {L(7, 0, P(10), P(20)), L(2, 1, P(0), P(127))}};
    // The other products drop the macro modifier.
    switch (nProduct) {
    // Module 4 is kept as it is, unlike on 0x57. The drive goes, so its link is cut, 7 becomes 6
    // and 13 becomes 12.
    case 0x56:
        return On(header, 0x56,
                  {M(0x14, 100, {P(25), P(150, 1), P(4000, 2), P(0x030201, 3), P(-100, 4)}), s[1],
                   s[2], s[3], s[4], M(0x22, 600, {P(0), P(1), P(2), P(3), P(4), P(5), P(99)}),
                   s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14]},
                  {Retargeted(lfo, {{0, 3}, {kNone, 3}, {4, 0}, {12, 2}}),
                   Retargeted(envelope, {{6, 0}, {2, 1}})});
    // The links end up as on 0x56, since none of them points at amp parameter 3, whose 11 moves to
    // 6.
    case 0x58:
        return On(
            header, 0x58,
            {M(0x14, 101, {P(25), P(150, 1), P(4000, 2), P(0x030201, 3), P(-100, 4), P(0), P(11)}),
             s[1], s[2], s[3], s[4], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14]},
            {Retargeted(lfo, {{0, 3}, {kNone, 3}, {4, 0}, {12, 2}}),
             Retargeted(envelope, {{6, 0}, {2, 1}})});
    // The link to module 4 stays there and doesn't follow to the gate. The amp model is 102
    // already, so its link holds too, and only modules from 12 on move: 13 becomes 14.
    case 0x57:
        // Module 4 makes way for a gate at 12, which is off.
        return On(header, 0x57,
                  {s[0], s[1], s[2], s[3], M(0x53, 900, {P(0), P(0), P(0), P(0), P(0)}), s[5], s[6],
                   s[7], s[8], s[9], s[10], s[11], kNewGate, s[12], s[13], s[14]},
                  {Retargeted(lfo, {{0, 4}, {5, 3}, {4, 0}, {14, 2}}), envelope});
    // The macro modifier belongs to the source, so a conversion from 0x5A to 0x5A must not add a
    // second one.
    default:
        return On(header, 0x5A, {std::begin(s), std::end(s)}, {lfo, envelope, kNewMacro});
    }
}

// ---- clean-chorus.vxd, 0x58 --------------------------------------------------------------------

CPresetSpec CleanChorus(BYTE nProduct) {
    const CPresetSpec header = Header(0x58, 0x40, "Clean Chorus", 0x31, {0x03, 0x08, 0x05, 0x06},
                                      {0x55, 0xAA, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    const CModuleSpec s[] = {
        M(0x14, 101, {P(50), P(220, 1), P(1800, 2), P(44), P(0x040506, 3), P(9), P(66)}),
        M(0x01, 10, {P(110), P(1)}),
        M(0x51, 310, {P(6), P(1), P(512, 2)}),
        M(0x20, 530, {P(40), P(2200, 2)}),
        M(0x53, 2100, {P(3), P(0), P(17)}),
        M(0x22, 601, {P(35), P(7), P(6), P(5), P(4), P(3), P(2)}),
        M(0x54, 520, {P(4), P(1), P(90000, 3)}),
        M(0x30, 410, {P(8), P(128, 1)}),
        M(0x55, 540, {P(0), P(1)}),
        M(0x31, 700, {P(16), P(-1, 4)}),
        M(0x56, 710, {P(2), P(0), P(199, 1)}),
        M(0x40, 800, {P(60), P(2400, 2), P(3)}),
        M(0x57, 810, {P(5), P(0)}),
        M(0x02, 20, {P(127), P(64)}),
    };
    // Three links go to the amp because its parameters 3, 5 and 6 fare differently: on 0x57 the
    // first moves to 4, the second is cut and the third moves to 3.
    const CModifierSpec lfo = {1,
                               {P(4), P(700, 2)},
                               {L(0, 3, P(0), P(127)), L(0, 5, P(0), P(90)), L(0, 6, P(1), P(2)),
                                L(7, 1, P(10), P(1000, 2)), L(11, 0, P(0), P(255, 1))}};
    const CModifierSpec macro = {130, {P(0)}, {L(4, 1, P(0), P(1)), L(kNone, 0, P(0), P(0))}};
    const CModifierSpec random = {7, {P(2), P(300, 2), P(70000, 4)}, {L(0, 4, P(1), P(2))}};
    // 0x57 and 0x5A: the amp model's parameter 6 moves to 3 and parameter 5 goes.
    const CModuleSpec amp102 =
        M(0x14, 102, {P(50), P(220, 1), P(1800, 2), P(66), P(44), P(0x040506, 3)});
    switch (nProduct) {
    case 0x57:
        return On(header, 0x57,
                  {amp102, s[1], s[2], s[3], s[4], kNewDrive, s[5], s[6], s[7], s[8], s[9], s[10],
                   kNewGate, s[11], s[12], s[13]},
                  {Retargeted(lfo, {{0, 4}, {kNone, 5}, {0, 3}, {8, 1}, {13, 0}}), macro,
                   Retargeted(random, {{0, 5}})});
    case 0x5A:
        return On(header, 0x5A,
                  {amp102, s[1], s[2], s[3], s[4], kNewDrive, s[5], s[6], s[7], s[8], s[9], s[10],
                   s[11], s[12], s[13]},
                  {Retargeted(lfo, {{0, 4}, {kNone, 5}, {0, 3}, {8, 1}, {12, 0}}), macro,
                   Retargeted(random, {{0, 5}}), kNewMacro});
    // The amp keeps its first five parameters in place, so links to 3 and 4 hold and those to 5
    // and 6 are cut. No module goes in or out, so 7 and 11 stay.
    case 0x56:
        return On(
            header, 0x56,
            {M(0x14, 100, {P(50), P(220, 1), P(1800, 2), P(44), P(0x040506, 3)}), s[1], s[2], s[3],
             s[4], M(0x22, 600, {P(0), P(7), P(6), P(5), P(4), P(3), P(99)}), s[6], s[7], s[8],
             s[9], s[10], s[11], s[12], s[13]},
            {Retargeted(lfo, {{0, 3}, {kNone, 5}, {kNone, 6}, {7, 1}, {11, 0}}), macro, random});
    default:
        return On(header, 0x58, {std::begin(s), std::end(s)}, {lfo, macro, random});
    }
}

// Ties a file to the function that describes it. Called with nProduct, the function gives the
// source; called with any of the four products, it gives the expected result.
struct ExampleCase {
    const char* lpszFile;
    CPresetSpec (*pfnOn)(BYTE nProduct);
    BYTE nProduct;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name instead of the
// struct's raw bytes, so it has to stay in the namespace of ExampleCase.
void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.lpszFile;
}

const ExampleCase kExamples[] = {
    {"studio-hall.vxa", StudioHall, 0x56},
    {"stage-lead.vxb", StageLead, 0x57},
    {"ambient-pad.vxc", AmbientPad, 0x5A},
    {"clean-chorus.vxd", CleanChorus, 0x58},
};

struct ProductRow {
    const char* lpszExtension;
    BYTE nProduct;
};

// The conversion test pairs destination i with row i, so both the paths and the expected presets
// follow this order.
const ProductRow kProductRows[] = {{".vxa", 0x56}, {".vxb", 0x57}, {".vxc", 0x5A}, {".vxd", 0x58}};

class ExampleConversionTest : public ::testing::TestWithParam<ExampleCase> {};

// Nothing is converted here. When this fails, file and description disagree, and a failure of the
// conversion test for the same example may come from that alone.
TEST_P(ExampleConversionTest, TheCommittedFileIsThePresetDescribed) {
    const ExampleCase& c = GetParam();
    EXPECT_TRUE(
        SameMessages(EncodePreset(c.pfnOn(c.nProduct)), ReadFileBytes(ExamplePath(c.lpszFile))));
}

TEST_P(ExampleConversionTest, ConvertsToEveryProductInOneCall) {
    const ExampleCase& c = GetParam();
    CTempDir dir;
    std::vector<std::string> destinations;
    for (const ProductRow& row : kProductRows) {
        destinations.push_back(dir.Path((std::string("converted") + row.lpszExtension).c_str()));
    }
    // One bit for each product written: 1 + 2 + 4 + 8 = 15. The source's own product counts too,
    // as its destination in the temporary folder is another file.
    EXPECT_EQ(Convert(ExamplePath(c.lpszFile), destinations), 15);
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        SCOPED_TRACE(destinations[i]);
        const Bytes expected = EncodePreset(c.pfnOn(kProductRows[i].nProduct));
        const Bytes actual = ReadFileBytes(destinations[i]);
        EXPECT_TRUE(SameMessages(expected, actual));
        EXPECT_TRUE(SameBytes(expected, actual));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleConversionTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) {
                             // Turns "studio-hall.vxa" into "studio_hall", since GoogleTest takes
                             // only letters, digits and underscores here. The names must also be
                             // unique, so two examples can't differ in their extension alone.
                             std::string name = info.param.lpszFile;
                             name = name.substr(0, name.find('.'));
                             for (char& ch : name) {
                                 ch = ch == '-' ? '_' : ch;
                             }
                             return name;
                         });
} // namespace
