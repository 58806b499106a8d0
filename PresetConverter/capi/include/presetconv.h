/* The converter for programs that hold presets in memory: a preset opened from its bytes, its
 * product and description, whether it converts to a product and why not, the converted preset's
 * bytes and the explanation of a conversion. The bytes and texts are those the converter's file
 * form (ConvertPreset, in NativePresetConversionServer.h) writes and reports for the same preset.
 *
 *   presetconv_preset* preset = NULL;
 *   presetconv_error* error = NULL;
 *   uint8_t* bytes = NULL;
 *   size_t size = 0;
 *   if (presetconv_open(data, length, "Pad.vxc", &preset, &error) == PRESETCONV_OK &&
 *       presetconv_convert(preset, 0x57, &bytes, &size, &error) == PRESETCONV_OK) {
 *       fwrite(bytes, 1, size, out);
 *   } else if (error != NULL) {
 *       fprintf(stderr, "%d: %s\n", error->code, error->text);
 *   }
 *   presetconv_free(bytes);
 *   presetconv_free(error);
 *   presetconv_free(preset);
 *
 * Every function returns PRESETCONV_OK or the code of its failure; with an error pointer given,
 * a failure also hands out a presetconv_error holding the code and the failure's text (and NULL
 * is stored there on success).
 *
 * Memory: everything the library hands out, presets, plans, errors, bytes and texts, is released
 * by presetconv_free and by nothing else. It is not memory of the C library's malloc: free() on
 * it is undefined (it corrupts the heap, and AddressSanitizer reports a bad free). A host that
 * manages its own memory has the converted bytes written into a buffer of its own instead
 * (presetconv_convert_into).
 *
 * Threads: the library keeps no state between calls, and a preset is never changed after it is
 * opened: any number of threads may call any function at once, on presets of their own or on
 * one preset they share. A plan is changed by presetconv_plan_add and presetconv_plan_exists,
 * which a thread calls on a plan no other thread uses meanwhile. */
#ifndef PRESETCONV_H
#define PRESETCONV_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header; presetconv_version and presetconv_version_number give the
 * library's, which a program loading it at run time may compare. The major number changes when
 * a program built against an earlier one would break. */
#define PRESETCONV_VERSION_MAJOR 1
#define PRESETCONV_VERSION_MINOR 0
#define PRESETCONV_VERSION_PATCH 0
#define PRESETCONV_VERSION_NUMBER                                                                  \
    (PRESETCONV_VERSION_MAJOR * 10000 + PRESETCONV_VERSION_MINOR * 100 + PRESETCONV_VERSION_PATCH)

/* On Windows the functions are presetconv.dll's exports, by their own names, and take the C
 * calling convention (__cdecl) whatever a caller's compiler takes by default; 64-bit Windows has
 * one convention. A program loading the DLL at run time declares its function pointers with
 * PRESETCONV_CAPI_CALL. */
#if defined(_WIN32)
#if defined(PRESETCONV_BUILDING_CAPI)
#define PRESETCONV_CAPI __declspec(dllexport)
#else
#define PRESETCONV_CAPI __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define PRESETCONV_CAPI __attribute__((visibility("default")))
#else
#define PRESETCONV_CAPI
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define PRESETCONV_CAPI_CALL __cdecl
#else
#define PRESETCONV_CAPI_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Codes. Reading and converting fail with the code ConvertPreset returns for the same failure. */
#define PRESETCONV_OK 0
/* A null pointer where one is needed, a product that is none of 0x56, 0x57, 0x58 and 0x5A, or a
 * buffer too small for what is to be written into it. */
#define PRESETCONV_E_ARGUMENT 1
/* The rules do not convert the preset to the product; the text names the module or modifier
 * that refuses. ConvertPreset skips such a destination. */
#define PRESETCONV_E_REFUSED 2
/* Reading went outside the data of a message. */
#define PRESETCONV_E_FILE 16
/* The bytes are not a valid preset, or are more than any preset holds. */
#define PRESETCONV_E_PRESET 32
/* Any other failure: a converted copy that cannot be made or written (where ConvertPreset fails
 * on the destination), and memory running out. */
#define PRESETCONV_E_OTHER 64

/* What presetconv_product gives for a NULL preset, which no preset's product is. */
#define PRESETCONV_NO_PRESET (-1)

/* The most bytes a preset can have: nine messages, each of at most 2,147,483,647 bytes. */
#define PRESETCONV_LARGEST_PRESET 19327352823ULL

/* What a name is to a library (presetconv_name_kind). */
#define PRESETCONV_NAME_OTHER 0
#define PRESETCONV_NAME_PRESET 1
#define PRESETCONV_NAME_MAC_METADATA 2

/* Forms of a description: for people, as `presetconv info` tells it; for programs, the document
 * `presetconv info --json` gives for one file, on one line. An explanation takes these and a
 * picture, as SVG. */
#define PRESETCONV_TEXT 0
#define PRESETCONV_JSON 1
#define PRESETCONV_SVG 2

/* A failure. text is the library's own, as ConvertPreset reports it ("The preset data contains
 * the wrong number of SysEx messages"). When reading the bytes failed, message is the message
 * (from 1) where it failed and offset the byte where that message starts; message is 0 when the
 * bytes hold another number of messages than a preset's nine, and for every other failure.
 * detail says what the rule that failed needed, in the user's terms, where it says so ("module
 * 4 has fewer than the two parameters the split moves and takes out", where text is "An invalid
 * argument was encountered"), as `presetconv` tells it; NULL where it does not. told is the
 * failure as `presetconv` tells it, without the file's name in front ("is not a valid preset
 * file: The preset data contains the wrong number of SysEx messages (the file holds 8 messages;
 * a preset has 9)"; for a refusal, "does not convert: " and the text), the words a front end
 * shows its user; NULL for a failure of the call's arguments. */
typedef struct presetconv_error {
    int code;
    const char* text;
    int message;
    size_t offset;
    const char* detail;
    const char* told;
} presetconv_error;

/* One product of the family: its ID, the ending of its preset files (".vxb") and how texts name
 * it ("0x57 (.vxb)"). */
typedef struct presetconv_product_row {
    int product;
    const char* extension;
    const char* text;
} presetconv_product_row;

/* A preset read from bytes; the bytes are not kept. */
typedef struct presetconv_preset presetconv_preset;

/* The library's version, "1.0.0"; not to be freed. */
PRESETCONV_CAPI const char* PRESETCONV_CAPI_CALL presetconv_version(void);

/* The library's version as a number, as PRESETCONV_VERSION_NUMBER gives the header's: 10000 for
 * 1.0.0, 10203 for 1.2.3. */
PRESETCONV_CAPI unsigned PRESETCONV_CAPI_CALL presetconv_version_number(void);

/* The products of the family, 0x56 first: *count rows; the table is the library's, not to be
 * freed (NULL, and a count of 0, when memory ran out making it). count may be NULL. */
PRESETCONV_CAPI const presetconv_product_row* PRESETCONV_CAPI_CALL
presetconv_products(size_t* count);

/* Reads a preset from size bytes, as the converter reads a preset file. name stands for the
 * file in texts (the description's, and a failure naming the file), in UTF-8 on every system;
 * NULL is taken as "". No more of the bytes is read than a preset can have: past the first byte
 * where no message can begin they fail as they would with it, and more than
 * PRESETCONV_LARGEST_PRESET bytes fail with PRESETCONV_E_PRESET unread. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_open(const void* bytes, size_t size,
                                                         const char* name,
                                                         presetconv_preset** preset,
                                                         presetconv_error** error);

/* The product the preset is for: the product ID its header message carries, 0 to 255. It is 0x56,
 * 0x57, 0x58 or 0x5A for a preset of the family; a preset of another product reads all the same,
 * and converts to none. PRESETCONV_NO_PRESET for a NULL preset. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_product(const presetconv_preset* preset);

/* What the preset holds, in the form asked for (PRESETCONV_TEXT or PRESETCONV_JSON), as a
 * zero-terminated UTF-8 text. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_describe(const presetconv_preset* preset,
                                                             int form, char** text,
                                                             presetconv_error** error);

/* Whether presetconv_convert of the preset to product succeeds: PRESETCONV_OK when it does;
 * otherwise the code and the error it fails with, PRESETCONV_E_REFUSED when the rules do not
 * convert the preset, PRESETCONV_E_OTHER for a copy that converts but cannot be made or written.
 * The copy is converted and built to tell, and let go. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_converts(const presetconv_preset* preset,
                                                             int product, presetconv_error** error);

/* The preset converted to product, as the bytes of a preset file: *size bytes at *bytes. The
 * preset itself stays as it was. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_convert(const presetconv_preset* preset,
                                                            int product, uint8_t** bytes,
                                                            size_t* size, presetconv_error** error);

/* The same, written into the caller's buffer of capacity bytes: *size bytes at buffer. When the
 * converted preset needs more, nothing is written and PRESETCONV_E_ARGUMENT is returned with the
 * size it needs at *size (a NULL buffer of capacity 0 asks for that size alone). */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_convert_into(const presetconv_preset* preset,
                                                                 int product, void* buffer,
                                                                 size_t capacity, size_t* size,
                                                                 presetconv_error** error);

/* What converting the preset to product changes, as `presetconv explain` tells it: section
 * headings at the left, one line per change below them, each line ending in a newline. A copy
 * that converts but is too large to be written is explained all the same, while
 * presetconv_convert fails on it. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_explain(const presetconv_preset* preset,
                                                            int product, char** text,
                                                            presetconv_error** error);

/* The same in the form asked for: PRESETCONV_TEXT, as presetconv_explain gives it;
 * PRESETCONV_JSON, the document that `presetconv explain --json` gives as a conversion's
 * explanation, on one line; PRESETCONV_SVG, the picture that `presetconv explain --svg` draws,
 * byte for byte, to show in a page or write to a file. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_explain_as(const presetconv_preset* preset,
                                                               int product, int form, char** text,
                                                               presetconv_error** error);

/* The plan of a run over many presets, as `presetconv convert` makes it for the same files in
 * a folder tree without an output folder: each output beside its source, named by its stem and
 * the product's ending, and for each whether it is written, skipped and why (it exists, it is a
 * preset the run reads, the preset does not convert, a sound whose source is not plain) or fails.
 * The plan touches no file system: the files it knows are its presets and the other names the
 * caller says are there; names are compared as given, folders parted by '/'.
 *
 *   presetconv_plan* plan = NULL;
 *   char* decisions = NULL;
 *   presetconv_plan_new(&plan, &error);
 *   presetconv_plan_add(plan, "pads/Pad.vxc", data, length, "all", &error);
 *   presetconv_plan_exists(plan, "pads/Pad.vxa", &error);
 *   presetconv_plan_decide(plan, &decisions, &error);
 *   presetconv_free(decisions);
 *   presetconv_free(plan); */
typedef struct presetconv_plan presetconv_plan;

/* A plan of no presets. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_new(presetconv_plan** plan,
                                                             presetconv_error** error);

/* Adds a preset, in the order the run takes them: the file at name, read from its size bytes as
 * presetconv_open reads them (the bytes are not kept), converted to the products `presetconv
 * convert --to` takes ("all": every product but the preset's own; "vxb,0x58"; NULL or "": none).
 * A preset that cannot be read, or products not known, are decisions of the plan, not failures
 * of this call. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_add(presetconv_plan* plan,
                                                             const char* name, const void* bytes,
                                                             size_t size, const char* products,
                                                             presetconv_error** error);

/* Says that a file other than the plan's presets is at name. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_exists(presetconv_plan* plan,
                                                                const char* name,
                                                                presetconv_error** error);

/* The same, for a file holding size bytes: where the plan is given records, they tell by these
 * bytes whether the file is the output presetconv recorded there. A file said to be there without
 * its bytes counts as one presetconv did not make. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_exists_with(presetconv_plan* plan,
                                                                     const char* name,
                                                                     const void* bytes, size_t size,
                                                                     presetconv_error** error);

/* The name of the file in which `presetconv convert` keeps the record of the outputs it wrote
 * into a folder. */
#define PRESETCONV_RECORD_NAME ".presetconv-record"

/* Gives the plan the record of presetconv's outputs in folder (as the plan's names give it,
 * "pads" for "pads/Pad.vxc", "" for names without a folder): the size bytes of the folder's
 * PRESETCONV_RECORD_NAME file, or with bytes NULL none there. A plan given a record decides as
 * `presetconv convert` does by its records: a preset the record names as presetconv's copy, with
 * the bytes recorded, is the source of no output; an output presetconv made whose source changed
 * since is written again ("updated"); a file there that presetconv did not make, or that changed
 * since, is never replaced; an output is up to date only when it holds its source's current
 * conversion. A folder whose record is not given then holds none. A record given twice for one
 * folder is taken as given last. A record that is damaged, another program's or of a newer
 * format is taken for none, and *problem (when problem is not NULL) gets the line presetconv
 * reports of it ("presetconv: pads/.presetconv-record: is damaged (...), so it is taken for none
 * and written anew; its outputs count as files presetconv did not make"), to be freed; NULL
 * when the record is read. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_record(presetconv_plan* plan,
                                                                const char* folder,
                                                                const void* bytes, size_t size,
                                                                char** problem,
                                                                presetconv_error** error);

/* The plan's decisions as a JSON document, one entry per preset in order: {"path", "error"}
 * when it cannot be read or its products are not known; else {"path", "preset": {"name",
 * "product", "modules", "modifiers", "warning" (when the file's ending names another product)},
 * "outputs": [{"path", "product", "status": "written" | "skipped" | "failed", "text", "line"}]},
 * the text of a written output "for 0x57 (.vxb)", of the others the reason or the failure, as
 * `presetconv convert` tells them, and the line it reports of the output ("pads/Pad.vxc ->
 * pads/Pad.vxb: written, for 0x57 (.vxb)"). By a record (presetconv_plan_record), an output
 * written over presetconv's output of a source changed since is "written" with "updated": true
 * and the line "pads/Pad.vxc -> pads/Pad.vxb: updated, for 0x57 (.vxb)", and a preset that is
 * presetconv's copy has no outputs, or, where no other preset of its sound is planned, one
 * skipped output of its own path that says whose copy it is. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_plan_decide(const presetconv_plan* plan,
                                                                char** json,
                                                                presetconv_error** error);

/* What the file of that name, or with folder non-zero the folder, without the folders it is in,
 * is to a library, as presetconv takes the files of a folder, at *kind: PRESETCONV_NAME_PRESET
 * for a file whose name ends in a product's extension (in any case) with something before it
 * ("Pad.vxb"; ".vxb" alone is a hidden file); PRESETCONV_NAME_MAC_METADATA for what macOS leaves
 * beside what it copies, an AppleDouble file of a preset's name ("._Pad.vxb") or a folder
 * "__MACOSX", which hold no
 * presets and are passed over with one note (presetconv_passed_over); PRESETCONV_NAME_OTHER for
 * the rest, which a run passes over without a word. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_name_kind(const char* name, int folder,
                                                              int* kind, presetconv_error** error);

/* The note presetconv gives of the files and folders macOS left that it passed over, as a
 * zero-terminated text: "passed over 2 files and 1 folder that macOS leaves beside what it copies
 * (._NAME, __MACOSX): they hold no presets"; "" when both counts are 0. */
PRESETCONV_CAPI int PRESETCONV_CAPI_CALL presetconv_passed_over(int files, int folders, char** text,
                                                                presetconv_error** error);

/* Releases a preset, a plan, an error, bytes or a text the library handed out; NULL is
 * allowed. */
PRESETCONV_CAPI void PRESETCONV_CAPI_CALL presetconv_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif
