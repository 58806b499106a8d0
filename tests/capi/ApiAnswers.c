/* Writes every answer the C API gives for each preset file into FOLDER, in files whose bytes are
 * the same wherever the same library runs: NAME.answers (what opening gives, the product, both
 * descriptions, and for each product of the table whether it converts, the conversion's code
 * and size, the size a buffer needs and the explanation in its three forms, with every
 * failure's code, place and texts), NAME.0xNN (each converted copy), named.* (the same for the
 * first preset opened under a name beyond ASCII), plan.json (the plan of all the presets at once),
 * plan-recorded.json (the same plan given a damaged record and the bytes of files there) and
 * library.answers (the version, the product table, what names are to a library and the note
 * of what macOS left). Built for Windows against presetconv.dll and for the host against
 * libpresetconv, it lets the two folders be compared byte for byte. It calls every function of
 * the header, so that its imports show every export linked by name.
 *
 *   capi_answers FOLDER PRESET...
 *
 * Exit status 0 when every answer was written; 1 when a file could not be read or written, or
 * the library gave two answers for one question (presetconv_convert_into's bytes not
 * presetconv_convert's). */
#include <presetconv.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { EXIT_USAGE = 2, READ_CHUNK = 65536 };

static int failed = 0;

/* The whole file, read in pieces; NULL when it cannot be read. */
static unsigned char* read_whole(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* data = NULL;
    size_t capacity = 0;
    *size = 0;
    if (file == NULL) {
        perror(path);
        return NULL;
    }
    for (;;) {
        if (*size == capacity) {
            unsigned char* larger = realloc(data, capacity + READ_CHUNK);
            if (larger == NULL) {
                break;
            }
            data = larger;
            capacity += READ_CHUNK;
        }
        size_t got = fread(data + *size, 1, capacity - *size, file);
        *size += got;
        if (got == 0) {
            break;
        }
    }
    if (ferror(file) || !feof(file)) {
        perror(path);
        free(data);
        data = NULL;
    }
    fclose(file);
    return data;
}

/* FOLDER/NAME followed by suffix, opened for writing in binary; NULL, said, when it cannot be. */
static FILE* open_output(const char* folder, const char* name, const char* suffix) {
    size_t length = strlen(folder) + 1 + strlen(name) + strlen(suffix) + 1;
    char* path = malloc(length);
    FILE* file = NULL;
    if (path != NULL) {
        snprintf(path, length, "%s/%s%s", folder, name, suffix);
        file = fopen(path, "wb");
        if (file == NULL) {
            perror(path);
        }
        free(path);
    }
    if (file == NULL) {
        failed = 1;
    }
    return file;
}

static void close_output(FILE* file) {
    const int unwritten = ferror(file);
    if (fclose(file) != 0 || unwritten) {
        perror("writing an answer");
        failed = 1;
    }
}

static const char* shown(const char* text) {
    return text != NULL ? text : "(none)";
}

/* A call's code and, for a failure, every field of the error it handed out at *error, which is
 * released; read here, after the call that is an argument has stored it. */
static void put_answer(FILE* out, const char* question, int code, presetconv_error** error) {
    const presetconv_error* failure = *error;
    fprintf(out, "%s: %d\n", question, code);
    if (failure != NULL) {
        fprintf(out, "  code %d\n  text %s\n  message %d\n  offset %lu\n  detail %s\n  told %s\n",
                failure->code, shown(failure->text), failure->message,
                (unsigned long)failure->offset, shown(failure->detail), shown(failure->told));
    }
    presetconv_free(*error);
    *error = NULL;
}

/* A text the library handed out, which is released, between lines that cannot be in it. */
static void put_text(FILE* out, char* text) {
    if (text != NULL) {
        fprintf(out, "<<<\n%s\n>>>\n", text);
    }
    presetconv_free(text);
}

static void put_conversion(FILE* out, const presetconv_preset* preset,
                           const presetconv_product_row* row, const char* folder,
                           const char* file) {
    presetconv_error* error = NULL;
    fprintf(out, "to %s\n", row->text);
    put_answer(out, "converts", presetconv_converts(preset, row->product, &error), &error);

    uint8_t* bytes = NULL;
    size_t size = 0;
    int code = presetconv_convert(preset, row->product, &bytes, &size, &error);
    put_answer(out, "convert", code, &error);
    if (code == PRESETCONV_OK) {
        fprintf(out, "  size %lu\n", (unsigned long)size);
        char suffix[sizeof ".0x00"];
        snprintf(suffix, sizeof suffix, ".0x%02X", (unsigned)row->product);
        FILE* copy = open_output(folder, file, suffix);
        if (copy != NULL) {
            fwrite(bytes, 1, size, copy);
            close_output(copy);
        }

        /* The size a buffer of the caller's needs, then the copy written into one. */
        size_t needed = 0;
        put_answer(out, "convert_into with no buffer",
                   presetconv_convert_into(preset, row->product, NULL, 0, &needed, &error), &error);
        fprintf(out, "  needed %lu\n", (unsigned long)needed);
        unsigned char* buffer = malloc(size + 1);
        size_t written = 0;
        if (buffer != NULL && presetconv_convert_into(preset, row->product, buffer, size + 1,
                                                      &written, NULL) != PRESETCONV_OK) {
            written = 0;
        }
        if (buffer == NULL || written != size || memcmp(buffer, bytes, size) != 0) {
            fprintf(stderr, "%s to %s: convert_into did not write convert's bytes\n", file,
                    row->text);
            failed = 1;
        }
        free(buffer);
    }
    presetconv_free(bytes);

    char* text = NULL;
    put_answer(out, "explain", presetconv_explain(preset, row->product, &text, &error), &error);
    put_text(out, text);
    /* Its document and its picture, whose bytes are the same on every system. */
    const int forms[] = {PRESETCONV_JSON, PRESETCONV_SVG};
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        text = NULL;
        put_answer(out, forms[i] == PRESETCONV_JSON ? "explain as JSON" : "explain as SVG",
                   presetconv_explain_as(preset, row->product, forms[i], &text, &error), &error);
        put_text(out, text);
    }
}

/* The answers for the preset opened under name, in the files FOLDER/FILE.*. */
static void put_preset(const char* folder, const char* file, const char* name,
                       const unsigned char* data, size_t size, const presetconv_product_row* rows,
                       size_t count) {
    FILE* out = open_output(folder, file, ".answers");
    if (out == NULL) {
        return;
    }
    presetconv_preset* preset = NULL;
    presetconv_error* error = NULL;
    put_answer(out, "open", presetconv_open(data, size, name, &preset, &error), &error);
    fprintf(out, "product %d\n", presetconv_product(preset));
    if (preset != NULL) {
        const int forms[] = {PRESETCONV_TEXT, PRESETCONV_JSON};
        for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
            char* text = NULL;
            put_answer(out, forms[i] == PRESETCONV_TEXT ? "describe" : "describe as JSON",
                       presetconv_describe(preset, forms[i], &text, &error), &error);
            put_text(out, text);
        }
        for (size_t i = 0; i < count; ++i) {
            put_conversion(out, preset, &rows[i], folder, file);
        }
    }
    presetconv_free(preset);
    close_output(out);
}

static void put_library(const char* folder, const presetconv_product_row* rows, size_t count) {
    FILE* out = open_output(folder, "library", ".answers");
    if (out == NULL) {
        return;
    }
    fprintf(out, "version %s %u\n", presetconv_version(), presetconv_version_number());
    for (size_t i = 0; i < count; ++i) {
        fprintf(out, "product %d %s %s\n", rows[i].product, rows[i].extension, rows[i].text);
    }
    /* What names are to a library, and the note of what macOS left. */
    static const char* const names[] = {"Pad.vxa",   "LEAD.VXB",  ".vxa",
                                        "._Pad.vxa", "notes.txt", "__MACOSX"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        for (int folder = 0; folder <= 1; ++folder) {
            int kind = -1;
            presetconv_error* error = NULL;
            put_answer(out, names[i], presetconv_name_kind(names[i], folder, &kind, &error),
                       &error);
            fprintf(out, "  %s kind %d\n", folder ? "folder" : "file", kind);
        }
    }
    char* note = NULL;
    presetconv_error* error = NULL;
    put_answer(out, "passed over", presetconv_passed_over(2, 1, &note, &error), &error);
    put_text(out, note);
    close_output(out);
}

/* The name a path gives its file, after its last slash or backslash. */
static const char* file_name(const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\') {
            name = at + 1;
        }
    }
    return name;
}

/* The name of the first preset's output for the ending, to be freed; NULL without memory. */
static char* output_name(const char* preset, const char* ending) {
    char* name = malloc(strlen(preset) + strlen(ending) + 1);
    if (name != NULL) {
        strcpy(name, preset);
        char* dot = strrchr(name, '.');
        strcpy(dot != NULL ? dot : name + strlen(name), ending);
    } else {
        failed = 1;
    }
    return name;
}

/* The presets given, each read whole; data NULL for one that could not be read. */
typedef struct given_preset {
    const char* name;
    unsigned char* data;
    size_t size;
} given_preset;

/* The plan of every preset, with one output of the first there already, into NAME.json. With a
 * record, the plan is given a damaged one, whose problem is written before the decisions, and
 * what is at two outputs' places: the first preset's conversion to 0x57, which is up to date by
 * its bytes, and bytes of no preset, which presetconv did not make. */
static void put_plan(const char* folder, const char* name, const given_preset* presets, int count,
                     int recorded) {
    presetconv_plan* plan = NULL;
    presetconv_error* error = NULL;
    if (presetconv_plan_new(&plan, &error) != PRESETCONV_OK) {
        fprintf(stderr, "no plan: %s\n", error->text);
        presetconv_free(error);
        failed = 1;
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (presets[i].data != NULL &&
            presetconv_plan_add(plan, presets[i].name, presets[i].data, presets[i].size, "all",
                                NULL) != PRESETCONV_OK) {
            failed = 1;
        }
    }
    FILE* out = open_output(folder, name, ".json");
    char* vxb = output_name(presets[0].name, ".vxb");
    char* vxd = output_name(presets[0].name, ".vxd");
    if (recorded && out != NULL && vxb != NULL && vxd != NULL) {
        static const char damaged[] = "presetconv output record, format 1\nend\t0\n";
        char* problem = NULL;
        put_answer(out, "record",
                   presetconv_plan_record(plan, "", damaged, sizeof damaged - 1, &problem, &error),
                   &error);
        put_text(out, problem);
        presetconv_preset* preset = NULL;
        uint8_t* bytes = NULL;
        size_t size = 0;
        if (presetconv_open(presets[0].data, presets[0].size, presets[0].name, &preset, NULL) ==
                PRESETCONV_OK &&
            presetconv_convert(preset, 0x57, &bytes, &size, NULL) == PRESETCONV_OK &&
            presetconv_plan_exists_with(plan, vxb, bytes, size, NULL) != PRESETCONV_OK) {
            failed = 1;
        }
        presetconv_free(bytes);
        presetconv_free(preset);
        static const char other[] = "not a preset";
        if (presetconv_plan_exists_with(plan, vxd, other, sizeof other - 1, NULL) !=
            PRESETCONV_OK) {
            failed = 1;
        }
    } else if (vxb != NULL && presetconv_plan_exists(plan, vxb, NULL) != PRESETCONV_OK) {
        failed = 1;
    }
    free(vxb);
    free(vxd);
    char* json = NULL;
    if (presetconv_plan_decide(plan, &json, NULL) == PRESETCONV_OK) {
        if (out != NULL) {
            fputs(json, out);
        }
    } else {
        failed = 1;
    }
    if (out != NULL) {
        close_output(out);
    }
    presetconv_free(json);
    presetconv_free(plan);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: capi_answers FOLDER PRESET...\n");
        return EXIT_USAGE;
    }
    const char* folder = argv[1];
    size_t count = 0;
    const presetconv_product_row* rows = presetconv_products(&count);
    put_library(folder, rows, count);

    const int given = argc - 2;
    given_preset* presets = calloc((size_t)given, sizeof *presets);
    if (presets == NULL) {
        fprintf(stderr, "no memory for %d presets\n", given);
        return EXIT_FAILURE;
    }
    for (int i = 0; i < given; ++i) {
        presets[i].name = file_name(argv[i + 2]);
        presets[i].data = read_whole(argv[i + 2], &presets[i].size);
        if (presets[i].data == NULL) {
            failed = 1;
            continue;
        }
        put_preset(folder, presets[i].name, presets[i].name, presets[i].data, presets[i].size, rows,
                   count);
        if (i == 0) {
            /* Under a name in UTF-8 beyond ASCII, with a control character and a byte that is
             * no UTF-8, as a program gives it on every system. */
            put_preset(folder, "named", "Caf\xC3\xA9 \xC2\x85\xFF.vxa", presets[i].data,
                       presets[i].size, rows, count);
        }
    }
    put_plan(folder, "plan", presets, given, 0);
    put_plan(folder, "plan-recorded", presets, given, 1);
    for (int i = 0; i < given; ++i) {
        free(presets[i].data);
    }
    free(presets);
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
