// What the package's JavaScript needs of the WebAssembly beside the C API: the layout of the C
// API's records as this build lays them out, so that no offset is written by hand, and how much
// of a preset's bytes reading takes, so that no more of them is copied into the WebAssembly's
// memory than reading would look at.
#include "presetconv.h"

#include "frontend/PresetExtent.h"

#include <cstddef>
#include <cstdint>

namespace {
// In the order the package reads them.
const std::uint32_t kLayout[] = {
    sizeof(void*),
    sizeof(std::size_t),
    offsetof(presetconv_error, code),
    offsetof(presetconv_error, text),
    offsetof(presetconv_error, message),
    offsetof(presetconv_error, offset),
    offsetof(presetconv_error, detail),
    offsetof(presetconv_error, told),
    sizeof(presetconv_product_row),
    offsetof(presetconv_product_row, product),
    offsetof(presetconv_product_row, extension),
    offsetof(presetconv_product_row, text),
};
} // namespace

extern "C" {
__attribute__((used)) const std::uint32_t* presetconv_wasm_layout(void) {
    return kLayout;
}

// How many of the size bytes reading a preset takes: all of them, or fewer where they stop being
// a preset's (CPresetExtent).
__attribute__((used)) std::size_t presetconv_wasm_extent(const void* bytes, std::size_t size) {
    return CPresetExtent::Of(static_cast<const BYTE*>(bytes), size);
}
}
