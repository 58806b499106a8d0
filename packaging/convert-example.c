/* Converts one preset through NativePresetConversionServer.dll, loaded at run time from the
 * program's folder, and prints ConvertPreset's result.
 *
 *   convert-example SOURCE DEST...
 *
 * Built with MinGW-w64: i686-w64-mingw32-gcc convert-example.c -o convert-example.exe */
#include <windows.h>

#include <stdio.h>

#include "NativePresetConversionServer.h"

typedef int32_t(PRESETCONV_CALL* ConvertPresetFunction)(const char*, const char* const*, int32_t,
                                                        int32_t);

int main(int argc, char** argv) {
    HMODULE library;
    ConvertPresetFunction convert;
    int32_t result;
    if (argc < 2) {
        fprintf(stderr, "usage: convert-example SOURCE DEST...\n");
        return 2;
    }
    library = LoadLibraryA("NativePresetConversionServer.dll");
    if (library == NULL) {
        fprintf(stderr, "NativePresetConversionServer.dll could not be loaded\n");
        return 1;
    }
    /* The standard-call name the DLL exports; ordinal 1 names it too. */
    convert = (ConvertPresetFunction)(void (*)(void))GetProcAddress(library, "_ConvertPreset@16");
    if (convert == NULL) {
        fprintf(stderr, "NativePresetConversionServer.dll has no _ConvertPreset@16\n");
        FreeLibrary(library);
        return 1;
    }
    /* Report 0: a failure comes back as the result alone; 1 would show it in a message box. */
    result = convert(argv[1], (const char* const*)(argv + 2), (int32_t)(argc - 2), 0);
    printf("%d\n", (int)result);
    FreeLibrary(library);
    return result >= PRESETCONV_FILE_ERROR ? 1 : 0;
}
