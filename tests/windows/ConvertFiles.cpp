// Converts one preset file through the library's exported function, linked the ordinary way,
// and prints the result. Built for Windows against the DLL's import library and for the host
// against its shared library, it lets the two libraries' outputs be compared byte for byte.
//
// Usage: ConvertFiles SOURCE DESTINATION...

#include "NativePresetConversionServer.h"

#include <cstdio>
#include <vector>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: ConvertFiles SOURCE DESTINATION...\n", stderr);
        return kExitUsage;
    }
    const std::vector<const char*> destinations(argv + 2, argv + argc);
    const int32_t nResult =
        ConvertPreset(argv[1], destinations.data(), static_cast<int32_t>(destinations.size()), 0);
    std::printf("%d\n", static_cast<int>(nResult));
    return kExitOk;
}
