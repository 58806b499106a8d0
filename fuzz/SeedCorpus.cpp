// Writes the fuzz targets' seed corpora into a folder: message/ holds single wire messages,
// preset/ whole preset files. The seeds are the example presets, generated presets of the test
// fixtures' builder (intact ones, and each damaged in one of the ways the reader refuses, from the
// catalogue of bad files), and the messages they are made of.
//
//   fuzz_seeds OUTPUT-FOLDER

#include "reliability/BadFiles.h"
#include "support/PresetBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t kGeneratedPresets = 48;
// Larger seeds slow every mutation down and reach nothing the small ones do not.
constexpr std::size_t kLargestSeed = 8 * 1024;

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
        const tagBAD_FILE& bad = BadFiles()[nSeed % BadFiles().size()];
        Save(presets / (strStem + "-" + bad.lpszName), bad.pfnMake(spec));
    }
    return 0;
}
