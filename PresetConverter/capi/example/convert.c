/* Converts a preset file to another product through the C API, in memory:
 *
 *   convert SOURCE PRODUCT DESTINATION      (PRODUCT: 0x56, 0x57, 0x58 or 0x5A)
 *
 * Exit status 0 when the copy was written; 1, with the library's text, when it was not. */
#include <presetconv.h>

#include <stdio.h>
#include <stdlib.h>

/* The whole file, or NULL. */
static unsigned char* read_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* data = NULL;
    long length = -1;
    if (file != NULL && fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) >= 0 &&
        fseek(file, 0, SEEK_SET) == 0 && (data = malloc((size_t)length + 1)) != NULL) {
        *size = fread(data, 1, (size_t)length, file);
    }
    if (file != NULL) {
        fclose(file);
    }
    return data;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: convert SOURCE PRODUCT DESTINATION\n");
        return 2;
    }
    size_t size = 0;
    unsigned char* data = read_file(argv[1], &size);
    if (data == NULL) {
        perror(argv[1]);
        return 1;
    }
    presetconv_preset* preset = NULL;
    presetconv_error* error = NULL;
    uint8_t* bytes = NULL;
    size_t converted = 0;
    int code = presetconv_open(data, size, argv[1], &preset, &error);
    if (code == PRESETCONV_OK) {
        code =
            presetconv_convert(preset, (int)strtol(argv[2], NULL, 0), &bytes, &converted, &error);
    }
    if (code == PRESETCONV_OK) {
        FILE* out = fopen(argv[3], "wb");
        if (out == NULL || fwrite(bytes, 1, converted, out) != converted || fclose(out) != 0) {
            perror(argv[3]);
            code = -1;
        }
    } else {
        fprintf(stderr, "%s: %s (code %d)\n", argv[1], error != NULL ? error->text : "", code);
    }
    presetconv_free(bytes);
    presetconv_free(error);
    presetconv_free(preset);
    free(data);
    return code == PRESETCONV_OK ? 0 : 1;
}
