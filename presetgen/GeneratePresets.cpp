// Writes presets for the performance scripts.
//
//   presetgen [--examples DIR] FOLDER COUNT
//       COUNT variants of the four example presets, in turn, as FOLDER/NNNNN-<example name>;
//       each converts to the three other products.
//   presetgen [--examples DIR] --bytes N FILE
//       one 0x57 preset of about N bytes (the typical preset, its blocks grown), as FILE.
//   presetgen [--examples DIR] --size small|typical|largest FILE
//       one of the benchmark presets, as FILE.
//   presetgen [--examples DIR] --refusing FILE
//       one 0x57 preset that 0x56 and 0x58 refuse, as FILE.

#include "GeneratedPresets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr int kExitUsage = 2;

int Usage() {
    std::fprintf(stderr, "usage: presetgen [--examples DIR] FOLDER COUNT\n"
                         "       presetgen [--examples DIR] --bytes N FILE\n"
                         "       presetgen [--examples DIR] --size small|typical|largest "
                         "FILE\n"
                         "       presetgen [--examples DIR] --refusing FILE\n");
    return kExitUsage;
}

std::string FileName(const std::string& strPath) {
    const std::size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}
} // namespace

int main(int argc, char** argv) {
    int i = 1;
    if (argc > i + 1 && std::strcmp(argv[i], "--examples") == 0) {
        CGeneratedPresets::SetExamplesFolder(argv[i + 1]);
        i += 2;
    }
    if (argc != i + 2 && argc != i + 3) {
        return Usage();
    }
    CPreset preset;
    if (argc == i + 2 && std::strcmp(argv[i], "--refusing") == 0) {
        CGeneratedPresets::BuildRefusing(preset);
        CGeneratedPresets::Save(preset, argv[i + 1]);
        return 0;
    }
    if (argc == i + 3 && std::strcmp(argv[i], "--bytes") == 0) {
        CGeneratedPresets::BuildPadded(std::atoll(argv[i + 1]), preset);
        CGeneratedPresets::Save(preset, argv[i + 2]);
        return 0;
    }
    if (argc == i + 3 && std::strcmp(argv[i], "--size") == 0) {
        for (auto nSize : {CGeneratedPresets::kSmall, CGeneratedPresets::kTypical,
                           CGeneratedPresets::kLargest}) {
            if (std::strcmp(argv[i + 1], CGeneratedPresets::SizeName(nSize)) == 0) {
                CGeneratedPresets::Build(nSize, preset);
                CGeneratedPresets::Save(preset, argv[i + 2]);
                return 0;
            }
        }
        return Usage();
    }
    if (argc != i + 2) {
        return Usage();
    }
    const std::string strFolder = argv[i];
    const long nCount = std::atol(argv[i + 1]);
    const auto& examples = CGeneratedPresets::ExampleFiles();
    for (long n = 0; n < nCount; ++n) {
        const int nExample = static_cast<int>(n % static_cast<long>(examples.size()));
        CPreset variant;
        CGeneratedPresets::BuildVariant(nExample, static_cast<std::uint32_t>(n), variant);
        char szNumber[32];
        std::snprintf(szNumber, sizeof szNumber, "%05ld-", n);
        CGeneratedPresets::Save(variant,
                                strFolder + "/" + szNumber +
                                    FileName(examples[static_cast<std::size_t>(nExample)]));
    }
    return 0;
}
