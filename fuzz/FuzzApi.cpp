// The C API on bytes: a preset file, its checksums mended, opened from memory, described, and
// asked, converted and explained for every product. Every failure must carry a code the API
// names and a text; a preset that does not read gives no handle, and its place lies within the
// bytes; the verdict, the conversion and the explanation agree on whether the preset converts,
// and a conversion that succeeds is explained, also as its document and its picture, which
// answer as the text does and give a text that starts as a document or a picture does; every
// converted copy opens again as a preset of its product.

#include "PresetCheck.h"
#include "WireRepair.h"
#include "presetconv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {
constexpr std::size_t kLongestInput = 64 * 1024;
constexpr int kProducts[] = {0x56, 0x57, 0x58, 0x5A};

// A failure's answer must be a code of the API with a text of its own; the error is released.
int Checked(int nCode, presetconv_error* pError, const char* lpszCall) {
    const std::string strCall = lpszCall;
    if (nCode == PRESETCONV_OK) {
        if (pError != nullptr) {
            FuzzFailure(strCall + " succeeded with an error");
        }
        return nCode;
    }
    if (nCode != PRESETCONV_E_REFUSED && nCode != PRESETCONV_E_FILE &&
        nCode != PRESETCONV_E_PRESET && nCode != PRESETCONV_E_OTHER) {
        FuzzFailure(strCall + " gave code " + std::to_string(nCode));
    }
    if (pError == nullptr || pError->code != nCode || std::strlen(pError->text) == 0) {
        FuzzFailure(strCall + " failed without its code and a text");
    }
    presetconv_free(pError);
    return nCode;
}

void CheckConversions(const presetconv_preset* pPreset) {
    for (int nProduct : kProducts) {
        presetconv_error* pError = nullptr;
        const int nAsked = presetconv_converts(pPreset, nProduct, &pError);
        const int nVerdict = Checked(nAsked, pError, "converts");
        std::uint8_t* pBytes = nullptr;
        std::size_t nSize = 0;
        const int nConvert = presetconv_convert(pPreset, nProduct, &pBytes, &nSize, &pError);
        const int nConverted = Checked(nConvert, pError, "convert");
        char* pText = nullptr;
        const int nExplain = presetconv_explain(pPreset, nProduct, &pText, &pError);
        const int nExplained = Checked(nExplain, pError, "explain");
        presetconv_free(pText);
        for (const auto& form :
             {std::make_pair(PRESETCONV_JSON, "{"), std::make_pair(PRESETCONV_SVG, "<svg ")}) {
            pText = nullptr;
            const int nAs = presetconv_explain_as(pPreset, nProduct, form.first, &pText, &pError);
            if (Checked(nAs, pError, "explain_as") != nExplained ||
                (nAs == PRESETCONV_OK &&
                 std::strncmp(pText, form.second, std::strlen(form.second)) != 0)) {
                FuzzFailure("the explanation's document or picture answers otherwise for " +
                            std::to_string(nProduct));
            }
            presetconv_free(pText);
        }
        // A copy that converts but is too large to be written is still explained.
        const bool bRefused = nVerdict == PRESETCONV_E_REFUSED;
        if (bRefused != (nConverted == PRESETCONV_E_REFUSED) ||
            bRefused != (nExplained == PRESETCONV_E_REFUSED) ||
            (nConverted == PRESETCONV_OK && nExplained != PRESETCONV_OK)) {
            FuzzFailure("the verdict, the conversion and the explanation disagree for " +
                        std::to_string(nProduct));
        }
        if (nConverted == PRESETCONV_OK) {
            presetconv_preset* pCopy = nullptr;
            const int nOpen = presetconv_open(pBytes, nSize, "copy", &pCopy, &pError);
            const int nOpened = Checked(nOpen, pError, "open");
            if (nOpened != PRESETCONV_OK || presetconv_product(pCopy) != nProduct) {
                FuzzFailure("a converted copy is not a preset of " + std::to_string(nProduct));
            }
            presetconv_free(pCopy);
        }
        presetconv_free(pBytes);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > kLongestInput) {
        return -1;
    }
    const WireBytes bytes = RepairChecksums(pData, nSize);
    presetconv_preset* pPreset = nullptr;
    presetconv_error* pError = nullptr;
    const int nOpened = presetconv_open(bytes.data(), bytes.size(), "source", &pPreset, &pError);
    if (nOpened != PRESETCONV_OK) {
        if (pPreset != nullptr || (pError != nullptr && pError->offset > bytes.size())) {
            FuzzFailure("a preset that did not read gave a handle, or a place past its bytes");
        }
        Checked(nOpened, pError, "open");
        return 0;
    }
    char* pText = nullptr;
    const int nDescribed = presetconv_describe(pPreset, PRESETCONV_TEXT, &pText, &pError);
    Checked(nDescribed, pError, "describe");
    presetconv_free(pText);
    CheckConversions(pPreset);
    presetconv_free(pPreset);
    return 0;
}
