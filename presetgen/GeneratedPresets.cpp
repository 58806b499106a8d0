/*
 * Prepares presets for measuring by loading example files and then cutting, growing, varying or
 * padding them in memory. Each builder fills the CPreset the caller passes in and starts from
 * Load, directly or through Build, so the changes build on a real preset's layout. WritableTargets
 * decides which products a preset counts as convertible to, by converting a copy and checking its
 * list sizes against the format's limits, and BuildVariant uses it to judge its own result. The
 * examples folder is shared static state, so SetExamplesFolder has to be called before the
 * builders that should read from the new folder.
 */
#include "GeneratedPresets.h"

#include "platform/File.h"
#include "preset/Products.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {
using CQuarnFile = CSysExFile<CQuarnSysExMsg>;

// The file names of the examples, in product order.
const char* const kExampleNames[] = {"studio-hall.vxa", "stage-lead.vxb", "clean-chorus.vxd",
                                     "ambient-pad.vxc"};
constexpr int kGrownExample = 1; // the 0x57 one

// The 0x57 rules edit modules 5 and 12, so a 0x57 preset needs 13 modules.
constexpr int kSmallModules = 13;
constexpr int kTypicalModules = 20;
constexpr int kMaxParams = CBaseModule::kMaxRecordCount;
constexpr int kMaxEntries = CPreset::kMaxListCount;
// Modules of the 0x57 example without a flag parameter or a product-bound layout (an equaliser,
// a filter, a delay, a chorus and a reverb), the ones copied to grow a preset.
const int kPlainModules[] = {3, 6, 8, 10, 11};
// The amp model (type 0x14) moves to 0x58 with one parameter more.
constexpr BYTE kTypeAmp = 0x14;
// The file a preset is written to when only its bytes are wanted.
const char* const kNowhere = "/dev/null";

// The default comes from the build's PRESETCONV_EXAMPLES_DIR. ExampleFiles reads this string anew
// at each call, so a change takes effect with the next list.
std::string g_strExamples = PRESETCONV_EXAMPLES_DIR;

// Ends the whole process with status 1, so callers need no path for a file that won't open. Errors
// raised while reading or writing a preset don't pass through here.
[[noreturn]] void Die(const std::string& strWhat) {
    std::fprintf(stderr, "bench presets: %s\n", strWhat.c_str());
    std::exit(1);
}

// The position is taken before Add, when the list's size is still the index the copy will get:
// with 16 modules held, the copy gets position 16. Nothing here deletes the copy once the list
// holds it.
void AppendCopy(CPreset& preset, const CFxModule& module) {
    CFxModule* pModule = new CFxModule(module);
    pModule->m_nPosition = static_cast<BYTE>(preset.m_modules.GetSize());
    preset.m_modules.Add(pModule);
}

// A value that width holds, drawn from the generator.
int RandomValue(std::mt19937& random, int nSize) {
    // Indexed by the width code, 0 to 4. The sum is done in 64 bits because 0xFFFFFFFF + 1 would
    // wrap to 0 in 32 bits and leave a modulus of zero. Width 0 gives 0 to 127.
    static const std::uint32_t kLargest[] = {0x7F, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
    return static_cast<int>(random() % (static_cast<std::uint64_t>(kLargest[nSize]) + 1));
}

// Values of every width in turn, as a full module carries them.
tagPARAM ParamOfWidth(int nIndex) {
    static const tagPARAM kValues[] = {{0x55, 0}, {0xAA, 1}, {0xA55A, 2}, {0x5AA55A, 3}, {-5, 4}};
    return kValues[nIndex % 5];
}

// Fills lists in dependent order: modules first, then their parameters, then modifiers and links.
// The preset must come with at least one modifier, as the others are copied from it, and with the
// modules that kPlainModules names.
void GrowToLargest(CPreset& preset) {
    for (int i = 0; preset.m_modules.GetSize() < kMaxEntries; ++i) {
        AppendCopy(preset, *preset.m_modules.GetAt(kPlainModules[i % 5]));
    }
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        CFxModule& module = *preset.m_modules.GetAt(i);
        // The amp model stops at 254 parameters, so the one it gains on the way to 0x58 brings it
        // to 255 and not past the limit.
        const int nParams = module.m_nType == kTypeAmp ? kMaxParams - 1 : kMaxParams;
        while (module.m_params.GetSize() < nParams) {
            // The current size is the new parameter's index, so the width follows the index:
            // parameter 7 takes entry 7 % 5 = 2, which is 0xA55A in width 2.
            module.m_params.Add(ParamOfWidth(module.m_params.GetSize()));
        }
    }
    while (preset.m_modifiers.GetSize() < kMaxEntries) {
        preset.m_modifiers.Add(new CModifier(*preset.m_modifiers.GetAt(0), &preset));
    }
    for (int m = 0; m < kMaxEntries; ++m) {
        CModifier& modifier = *preset.m_modifiers.GetAt(m);
        // The copied links go first, so that each modifier ends with exactly kMaxParams new ones.
        modifier.m_links.RemoveAll();
        for (int k = 0; k < kMaxParams; ++k) {
            // Links to every module and to parameters of every index, also ones that the
            // conversions move or cut.
            tagPARAM_LINK link{static_cast<BYTE>((m + k) % kMaxEntries), static_cast<BYTE>(k),
                               ParamOfWidth(k), ParamOfWidth(k + 2)};
            modifier.m_links.Add(link);
        }
    }
}

// Checks list lengths only, not values. A full preset whose conversion adds a modifier has 101 of
// them and is turned down here.
bool FitsTheFormat(const CPreset& preset) {
    if (preset.m_modules.GetSize() > kMaxEntries || preset.m_modifiers.GetSize() > kMaxEntries) {
        return false;
    }
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        if (preset.m_modules.GetAt(i)->m_params.GetSize() > kMaxParams) {
            return false;
        }
    }
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *preset.m_modifiers.GetAt(i);
        if (modifier.m_params.GetSize() > kMaxParams || modifier.m_links.GetSize() > kMaxParams) {
            return false;
        }
    }
    return true;
}
} // namespace

void CGeneratedPresets::SetExamplesFolder(const std::string& strFolder) {
    g_strExamples = strFolder;
}

const std::vector<std::string>& CGeneratedPresets::ExampleFiles() {
    // The returned reference is to one shared vector that each call empties and refills, so a
    // reference to one of its strings must not be used after another call.
    static std::vector<std::string> files;
    files.clear();
    for (const char* lpszName : kExampleNames) {
        files.push_back(g_strExamples + "/" + lpszName);
    }
    return files;
}

const char* CGeneratedPresets::SizeName(Size nSize) {
    switch (nSize) {
    case kSmall:
        return "small";
    case kTypical:
        return "typical";
    default:
        return "largest";
    }
}

void CGeneratedPresets::Build(Size nSize, CPreset& preset) {
    Load(ExampleFiles()[kGrownExample], preset);
    switch (nSize) {
    case kSmall:
        // Removing from the end leaves the remaining modules at their old indexes, so modules 5
        // and 12 stay where the 0x57 rules look for them.
        while (preset.m_modules.GetSize() > kSmallModules) {
            preset.RemoveModule(preset.m_modules.GetSize() - 1);
        }
        while (preset.m_modifiers.GetSize() > 1) {
            preset.RemoveModifier(preset.m_modifiers.GetSize() - 1);
        }
        for (int k = 0; k < preset.m_modifiers.GetAt(0)->m_links.GetSize(); ++k) {
            tagPARAM_LINK& link = preset.m_modifiers.GetAt(0)->m_links.ElementAt(k);
            // With indexes 0 to 12 left, a link to module 13 or above would name a module that is
            // gone. Links already unassigned are passed over.
            if (link.nModule != tagPARAM_LINK::kUnassigned && link.nModule >= kSmallModules) {
                link.nModule = tagPARAM_LINK::kUnassigned;
            }
        }
        break;
    case kTypical:
        // The example's 16 modules become 20 by copying modules 3, 6, 8 and 10 in turn.
        for (int i = 0; preset.m_modules.GetSize() < kTypicalModules; ++i) {
            AppendCopy(preset, *preset.m_modules.GetAt(kPlainModules[i % 5]));
        }
        break;
    case kLargest:
        GrowToLargest(preset);
        break;
    }
}

void CGeneratedPresets::BuildVariant(int nExample, std::uint32_t nSeed, CPreset& preset) {
    // at() throws std::out_of_range for an index outside the four examples; a negative one turns
    // into a huge unsigned value and is caught too.
    const std::string& strFile = ExampleFiles().at(static_cast<std::size_t>(nExample));
    Load(strFile, preset);
    // Counted before any value changes, as the mark to compare the varied preset with.
    const std::size_t nTargets = WritableTargets(preset).size();
    std::mt19937 random(nSeed);
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        CFxModule& module = *preset.m_modules.GetAt(i);
        for (int k = 0; k < module.m_params.GetSize(); ++k) {
            // Flags stay as they are: they decide what converts.
            if (k != module.GetFlagParamIndex()) {
                tagPARAM& param = module.m_params.ElementAt(k);
                // The width stays and only the value is redrawn, within what that width holds.
                param.nValue = RandomValue(random, param.nSize);
            }
        }
    }
    // Some drawn values may change what converts. The example is then loaded again, and the
    // variant differs from it by name alone.
    if (WritableTargets(preset).size() != nTargets) {
        Load(strFile, preset);
    }
    char szSuffix[16];
    // Added after the possible reload, which would otherwise lose it. Seed 123456 gives " 23456",
    // so seeds 100000 apart share a suffix.
    std::snprintf(szSuffix, sizeof szSuffix, " %05u", static_cast<unsigned>(nSeed % 100000));
    preset.m_strName = preset.m_strName + szSuffix;
}

void CGeneratedPresets::BuildRefusing(CPreset& preset) {
    Load(ExampleFiles().at(1), preset);
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        CFxModule& module = *preset.m_modules.GetAt(i);
        const int nFlag = module.GetFlagParamIndex();
        if (nFlag >= module.m_params.GetSize()) {
            continue; // no flag, or none held
        }
        tagPARAM& flag = module.m_params.ElementAt(nFlag);
        const int nWas = flag.nValue;
        flag.nValue = 1;
        if (!preset.CanConvert(kProduct56)) {
            return;
        }
        // Put back before the next module is tried, so the finished preset differs from the
        // example in one flag at most.
        flag.nValue = nWas;
    }
    throw std::logic_error("no module of the 0x57 example refuses 0x56 with its flag set");
}

void CGeneratedPresets::BuildPadded(long long nFileBytes, CPreset& preset) {
    Build(kTypical, preset);
    const long long nBase = static_cast<long long>(FileBytes(preset).size());
    // Each block's payload is packed seven bytes to eight.
    const long long nEach =
        std::max(0LL, (nFileBytes - nBase) * 7 / 8 / static_cast<long long>(CPreset::kBlockCount));
    for (CKavloContainer& block : preset.m_blocks) {
        const int nOld = block.m_bytes.GetSize();
        block.m_bytes.SetSize(nOld + static_cast<int>(nEach));
        for (int i = nOld; i < block.m_bytes.GetSize(); ++i) {
            // Only the added bytes are written. Since 37 is odd, the low byte runs through all 256
            // values before it repeats.
            block.m_bytes[i] = static_cast<BYTE>(i * 37);
        }
    }
}

std::vector<int> CGeneratedPresets::WritableTargets(const CPreset& preset) {
    std::vector<int> targets;
    for (int nProduct : {kProduct56, kProduct57, kProduct58, kProduct5A}) {
        if (nProduct == preset.m_nProductId || !preset.CanConvert(nProduct)) {
            continue;
        }
        // Each product gets a fresh copy, so the caller's preset is untouched and no conversion
        // starts from the result of another.
        CPreset copy(preset);
        copy.Convert(nProduct);
        if (FitsTheFormat(copy)) {
            targets.push_back(nProduct);
        }
    }
    return targets;
}

void CGeneratedPresets::Load(const std::string& strPath, CPreset& preset) {
    CQuarnFile file;
    if (!file.Open(strPath.c_str(), CFile::shareDenyNone)) {
        Die("cannot open " + strPath);
    }
    preset.ReadSysEx(file);
    file.Close();
}

void CGeneratedPresets::Save(const CPreset& preset, const std::string& strPath) {
    CQuarnFile file;
    if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
        Die("cannot create " + strPath);
    }
    preset.WriteSysEx(file);
    file.Close();
}

// Collects the bytes from the messages the file object holds after writing, not from the disk;
// they are copied out before Abort.
std::vector<BYTE> CGeneratedPresets::FileBytes(const CPreset& preset) {
    CQuarnFile file;
    if (!file.Open(kNowhere, CFile::modeCreate | CFile::modeWrite)) {
        Die(std::string("cannot open ") + kNowhere);
    }
    preset.WriteSysEx(file);
    file.CommitBuffer();
    std::vector<BYTE> bytes;
    for (int i = 0; i < file.m_messages.GetSize(); ++i) {
        const CByteArray& message = *file.m_messages.GetAt(i)->m_pBytes;
        bytes.insert(bytes.end(), message.GetData(), message.GetData() + message.GetSize());
    }
    file.Abort();
    return bytes;
}
