// Writes the fuzz targets' seed corpora into a folder: message/ holds single wire messages,
// preset/ whole preset files. The seeds are the example presets, generated presets of the test
// fixtures' builder (valid ones, and each damaged in one of the ways the reader refuses), and the
// messages they are made of.
//
//   fuzz_seeds OUTPUT-FOLDER

#include "support/PresetBuilder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t kGeneratedPresets = 48;
// Larger seeds slow every mutation down and reach nothing the small ones do not.
constexpr std::size_t kLargestSeed = 8 * 1024;

struct Damage {
    const char* lpszName;
    std::function<void(std::vector<CMessageSpec>&)> apply;
};

const Damage kDamages[] = {
    {"eight-messages", [](std::vector<CMessageSpec>& m) { m.pop_back(); }},
    {"ten-messages", [](std::vector<CMessageSpec>& m) { m.push_back(m.back()); }},
    {"out-of-order",
     [](std::vector<CMessageSpec>& m) { std::swap(m[kStoredMsg], m[kTrailerMsg]); }},
    {"bad-procedure",
     [](std::vector<CMessageSpec>& m) { m[kFirstBlockMsg].m_nProcedureId = 0x2B; }},
    {"one-byte-ids",
     [](std::vector<CMessageSpec>& m) {
         for (CMessageSpec& msg : m) {
             msg.m_bOneByteId = true;
         }
     }},
    {"short-module-list",
     [](std::vector<CMessageSpec>& m) { m[kModuleListMsg].m_payload.resize(2); }},
    {"short-modifier-list",
     [](std::vector<CMessageSpec>& m) { m[kModifierListMsg].m_payload.resize(3); }},
    {"unterminated-name",
     [](std::vector<CMessageSpec>& m) {
         Bytes& header = m[kHeaderMsg].m_payload;
         header.resize(3);
         header.push_back('A');
     }},
    {"cut-records",
     [](std::vector<CMessageSpec>& m) {
         Bytes& list = m[kModuleListMsg].m_payload;
         list.resize(list.size() - list.size() / 3);
     }},
    {"bad-lead-byte",
     [](std::vector<CMessageSpec>& m) { m[kModuleListMsg].m_payload.push_back(0x80); }},
};

void Save(const std::filesystem::path& path, const Bytes& bytes) {
    if (bytes.size() <= kLargestSeed) {
        WriteFileBytes(path.string(), bytes);
    }
}

void SaveMessages(const std::filesystem::path& folder, const std::string& strStem,
                  const std::vector<CMessageSpec>& messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Save(folder / (strStem + "-" + std::to_string(i)), EncodeMessage(messages[i]));
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::filesystem::path messages = output / "message";
    const std::filesystem::path presets = output / "preset";
    std::filesystem::create_directories(messages);
    std::filesystem::create_directories(presets);

    for (const auto& entry : std::filesystem::directory_iterator(PRESETCONV_EXAMPLES)) {
        if (!entry.is_regular_file() || entry.path().extension().string().rfind(".vx", 0) != 0) {
            continue;
        }
        const Bytes file = ReadFileBytes(entry.path().string());
        const std::string strStem = "example-" + entry.path().filename().string();
        Save(presets / strStem, file);
        SaveMessages(messages, strStem, DecodeFile(file));
    }
    for (std::uint32_t nSeed = 1; nSeed <= kGeneratedPresets; ++nSeed) {
        const CPresetSpec spec = RandomPreset(nSeed);
        const std::string strStem = "generated-" + std::to_string(nSeed);
        Save(presets / strStem, EncodePreset(spec));
        SaveMessages(messages, strStem, PresetMessages(spec));
        const Damage& damage = kDamages[nSeed % std::size(kDamages)];
        std::vector<CMessageSpec> damaged = PresetMessages(spec);
        damage.apply(damaged);
        Save(presets / (strStem + "-" + damage.lpszName), EncodeFile(damaged));
    }
    return 0;
}
