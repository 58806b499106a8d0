// A preset of a given name, for the tests of presetconv receive: names as long as a unit may hold
// come from no example.
//
//   midi_test_preset NAME FILE
//       writes to FILE a valid 0x57 preset named NAME, its bytes as they are.

#include "support/PresetBuilder.h"

#include <cstdio>
#include <fstream>

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr BYTE kProduct = 0x57;
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: midi_test_preset NAME FILE\n");
        return kExitUsage;
    }
    CPresetSpec spec;
    spec.m_nProductId = kProduct;
    spec.m_strName = argv[1];
    spec.AddModule({0x14, 0, 2101, {{127, 0}, {300, 2}}});
    const Bytes bytes = EncodePreset(spec);
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : kExitFailure;
}
