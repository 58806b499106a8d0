/* One call of ConvertPreset, for counting the system calls of one conversion.
 *
 *   convert_once [--baseline] SOURCE DEST...
 *
 * With --baseline the program does everything but the call: what it counts is the process's
 * own start and end, which a count of the conversion subtracts. Prints the call's result. */

#include "NativePresetConversionServer.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    int first = 1;
    int baseline = 0;
    int32_t result = 0;
    if (argc > 1 && strcmp(argv[1], "--baseline") == 0) {
        baseline = 1;
        first = 2;
    }
    if (argc < first + 1) {
        fprintf(stderr, "usage: convert_once [--baseline] SOURCE DEST...\n");
        return 2;
    }
    if (!baseline) {
        result =
            ConvertPreset(argv[first], (const char* const*)(argv + first + 1), argc - first - 1, 0);
    }
    printf("%d\n", (int)result);
    return 0;
}
