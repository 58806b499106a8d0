/* Converts argv[1] to the destinations argv[2] and on through the installed library, and prints
 * ConvertPreset's result. */
#include <NativePresetConversionServer.h>

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: consumer SOURCE DEST...\n");
        return 2;
    }
    const int32_t result =
        ConvertPreset(argv[1], (const char* const*)(argv + 2), (int32_t)(argc - 2), 1);
    printf("%d\n", (int)result);
    return result >= PRESETCONV_FILE_ERROR ? 1 : 0;
}
