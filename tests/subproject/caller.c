/* Converts argv[1] to the destinations argv[2] and on, and prints ConvertPreset's result; with
 * --version alone, prints the version of the header it was compiled with. */
#include "NativePresetConversionServer.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%d.%d.%d\n", PRESETCONV_VERSION_MAJOR, PRESETCONV_VERSION_MINOR,
               PRESETCONV_VERSION_PATCH);
        return 0;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: caller SOURCE DEST... | caller --version\n");
        return 2;
    }
    const int32_t result =
        ConvertPreset(argv[1], (const char* const*)(argv + 2), (int32_t)(argc - 2), 1);
    printf("%d\n", (int)result);
    return result >= PRESETCONV_FILE_ERROR ? 1 : 0;
}
