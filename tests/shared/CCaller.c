/* A caller written in C: the public header compiles as C, and the loaded function is called
 * through a pointer of the type the header gives. */
#include "NativePresetConversionServer.h"

typedef int32_t(PRESETCONV_CALL* ConvertPresetPointer)(const char*, const char* const*, int32_t,
                                                       int32_t);

int32_t ConvertFromC(void* pLoaded, const char* source, const char* destination) {
    const ConvertPresetPointer pfnConvert = (ConvertPresetPointer)pLoaded;
    const char* const destinations[] = {destination};
    return pfnConvert(source, destinations, 1, 0);
}
