/* Converts a stored preset of one model of the effects processor family into the preset format
 * of another model. */
#ifndef NATIVE_PRESET_CONVERSION_SERVER_H
#define NATIVE_PRESET_CONVERSION_SERVER_H

#include <stdint.h>

/* The library's version, which names its shared object; a caller can check what it compiled
 * against. The major number changes when a program built against an earlier one would break. */
#define PRESETCONV_VERSION_MAJOR 1
#define PRESETCONV_VERSION_MINOR 0
#define PRESETCONV_VERSION_PATCH 0

#if defined(_WIN32) && !defined(_WIN64)
#define PRESETCONV_CALL __stdcall
#else
#define PRESETCONV_CALL
#endif

/* The library's own code defines ConvertPreset; a caller imports it. Windows exports it by the
 * module-definition file, under its decorated name. */
#if defined(_WIN32)
#if defined(PRESETCONV_BUILDING_LIBRARY)
#define PRESETCONV_API
#else
#define PRESETCONV_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define PRESETCONV_API __attribute__((visibility("default")))
#else
#define PRESETCONV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result bits: a converted copy was written for that product. */
#define PRESETCONV_WROTE_0x56 1 /* ".vxa" */
#define PRESETCONV_WROTE_0x57 2 /* ".vxb" */
#define PRESETCONV_WROTE_0x5A 4 /* ".vxc" */
#define PRESETCONV_WROTE_0x58 8 /* ".vxd" */
/* Error results, which replace the bits. FILE_ERROR: reading the source failed part way, or
 * closing it failed. PRESET_ERROR: the source is not a valid preset; a source that is missing or
 * cannot be opened gives it too, since the file then holds no messages. OTHER_ERROR: any other
 * failure, every failure while converting or writing a destination included, memory running
 * out, and a negative count or null destinations with a count above 0. */
#define PRESETCONV_FILE_ERROR 16
#define PRESETCONV_PRESET_ERROR 32
#define PRESETCONV_OTHER_ERROR 64

/* Reads the preset file at the path source once, and writes a converted copy to each of the
 * count paths in destinations whose last four characters (".vxa", ".vxb", ".vxc", ".vxd", in
 * any letter case) name a product the preset can be converted to, replacing a file that is
 * there; a copy appears whole or not at all. Other destinations, and one that is the source file
 * itself however its path is spelled, are skipped. Returns the OR of the bits of the products
 * written, 0 when nothing was written, or an error result after the first failure: the
 * destinations after it are not processed, those before it keep their copies. With the low byte
 * of report non-zero, the failure's text is shown to the user (on standard error, or in a
 * message box on Windows). */
PRESETCONV_API int32_t PRESETCONV_CALL ConvertPreset(const char* source,
                                                     const char* const* destinations, int32_t count,
                                                     int32_t report);

#ifdef __cplusplus
}
#endif

#endif
