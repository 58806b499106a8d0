// The C API's functions: each checks its arguments, does its work on the preset behind the
// handle and hands out the failure that work raises, as a code and, when asked, a
// presetconv_error.
#include "presetconv.h"

#include "ApiPlan.h"
#include "HandedOut.h"

#include "frontend/ConversionDocument.h"
#include "frontend/ConversionPicture.h"
#include "frontend/Failure.h"
#include "frontend/PresetExtent.h"
#include "frontend/PresetNames.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/Utf8Texts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The preset behind a handle: read once from the bytes of a preset file, and never changed after.
struct presetconv_preset final : CPresetSource {
    // The name stands in for a file path: CPresetSource keeps it, and the converting functions
    // below pass GetPath() back to Convert.
    presetconv_preset(const void* pBytes, std::size_t nSize, std::string strName)
        : CPresetSource(std::move(strName)) {
        // Load runs inside the constructor, so a preset that cannot be read never becomes a
        // handle: the exception goes through CHandedOut::New, which releases the block, and Call
        // turns it into a code. pBytes may be NULL here when nSize is 0, since presetconv_open
        // lets that pair through.
        Load(static_cast<const BYTE*>(pBytes), nSize, CFileIdentity{});
    }
};

// Completes the type that presetconv.h only declares, so C callers hold a plan as an opaque
// pointer. CHandedOut::New records its destructor, which is how presetconv_free can destroy it
// from a bare void pointer.
struct presetconv_plan final : CApiPlan {};

namespace {
// C callers cannot see the C++ constants, so the header repeats their values. These checks stop
// the build when one side is changed without the other.
static_assert(PRESETCONV_VERSION_NUMBER == PRESETCONV_BUILT_VERSION_NUMBER,
              "presetconv.h gives the version the library is built as");
static_assert(PRESETCONV_LARGEST_PRESET == CPresetExtent::kLargestPreset,
              "presetconv.h gives the largest preset the reading takes");
// HandOut returns a failure's code as it is, with no translation, so the two sets of numbers have
// to be equal.
static_assert(PRESETCONV_E_ARGUMENT == CFailure::kArgumentError &&
                  PRESETCONV_E_REFUSED == CFailure::kRefused &&
                  PRESETCONV_E_FILE == CFailure::kFileError &&
                  PRESETCONV_E_PRESET == CFailure::kPresetError &&
                  PRESETCONV_E_OTHER == CFailure::kOtherError,
              "a failure has the code ConvertPreset returns for it");

// A new presetconv_error for the failure into *ppError, when ppError is given and there is
// memory for it; its told words shown as a front end shows them. Returns the code.
int HandOut(const CFailure& failure, presetconv_error** ppError) noexcept {
    // A caller that wants the code alone passes no error pointer, and then no text is made and
    // nothing is allocated.
    if (ppError == nullptr) {
        return failure.GetCode();
    }
    // Making the strings and the block can run out of memory. The function is noexcept, so an
    // exception that got out of it would end the host's process.
    try {
        // The texts live in the same block, after the record.
        const std::string& strText = failure.GetText();
        const std::string& strDetail = failure.GetRuleDetail();
        // A failure that is not told leaves this empty, which becomes a NULL told in the record
        // below.
        const std::string strTold =
            failure.IsTold() ? CPresetText::Shown(failure.WhatIsWrong()) : std::string();
        // The text counts its terminating zero even when it is empty, so text is never NULL. The
        // two optional parts take 0 bytes when they are empty. With a text of 20 characters, no
        // detail and a told of 30, the sizes are 21, 0 and 31: 52 bytes follow the record, and
        // told starts 21 bytes into them.
        const std::size_t nText = strText.size() + 1;
        const std::size_t nDetail = strDetail.empty() ? 0 : strDetail.size() + 1;
        const std::size_t nTold = strTold.empty() ? 0 : strTold.size() + 1;
        // One block for the record and its texts lets the caller release everything with a single
        // presetconv_free. No Destroy is given because the content is a plain struct and
        // characters.
        auto* pError = static_cast<presetconv_error*>(
            CHandedOut::Allocate(sizeof(presetconv_error) + nText + nDetail + nTold));
        // The first byte after the record. Characters need no alignment, so the texts follow it
        // without padding.
        char* pText = reinterpret_cast<char*>(pError + 1);
        std::memcpy(pText, strText.c_str(), nText);
        pError->code = failure.GetCode();
        pError->text = pText;
        pError->message = failure.GetPlace().nMessage;
        pError->offset = failure.GetPlace().nOffset;
        pError->detail = nullptr;
        // A detail of size 0 must stay NULL: a pointer here would point at the told words, or past
        // the end of the block.
        if (nDetail != 0) {
            std::memcpy(pText + nText, strDetail.c_str(), nDetail);
            pError->detail = pText + nText;
        }
        pError->told = nullptr;
        if (nTold != 0) {
            // This offset also holds without a detail, because nDetail is then 0.
            std::memcpy(pText + nText + nDetail, strTold.c_str(), nTold);
            pError->told = pText + nText + nDetail;
        }
        *ppError = pError;
    } catch (...) {
        // *ppError is still the NULL that Call stored, so the caller gets the code without a
        // record.
        CaughtFailure()->Delete(); // no room to tell more than the code
    }
    return failure.GetCode();
}

// What converting the preset to nProduct changes, in a form of presetconv.h: the explanation's
// lines, each ended by a newline; its document; its picture.
std::string Explained(const CPresetSource& source, int nProduct, int nForm) {
    // Raises the refusal before any explanation is made. Convert is not called here, which is why
    // a copy too large to be written can still be explained.
    source.RequireConverts(nProduct);
    const std::unique_ptr<CConversionExplanation> pExplanation = source.Explanation(nProduct);
    if (nForm == PRESETCONV_JSON) {
        return CConversionDocument::Make(pExplanation->GetChanges()).Dump();
    }
    // Any other form falls through to the text lines, so an unknown one has to be turned away
    // before this function, as presetconv_explain_as does.
    if (nForm == PRESETCONV_SVG) {
        return CConversionPicture::Draw(pExplanation->GetChanges());
    }
    std::string strText;
    for (const std::string& strLine : pExplanation->GetLines()) {
        strText += strLine + "\n";
    }
    return strText;
}

// Runs one call's work, its texts in UTF-8 on every system; a failure comes out as its code, and
// as a presetconv_error in *ppError when ppError is given. Nothing raised leaves the library.
template <class TWork> int Call(presetconv_error** ppError, TWork work) noexcept {
    // Cleared before the work, so success leaves NULL there, and so does a failure whose record
    // could not be allocated.
    if (ppError != nullptr) {
        *ppError = nullptr;
    }
    // Declared outside the try blocks so that it also covers the handlers, where the failure's
    // texts are made.
    const CUtf8Texts utf8;
    try {
        // Two levels are needed because the handlers can raise too: an exception thrown in one
        // handler is not caught by the handler beside it, only by the outer try.
        try {
            // The work reports failure only by throwing. Returning early from it, as
            // presetconv_name_kind does for folders, counts as success.
            work();
            return PRESETCONV_OK;
        } catch (const CFailure& failure) {
            return HandOut(failure, ppError);
        } catch (...) {
            // Takes whatever is not a CFailure, such as std::bad_alloc, and wraps it so that both
            // kinds are handed out the same way.
            return HandOut(CFailure::Unworded(CaughtFailure()), ppError);
        }
    } catch (...) {
        return PRESETCONV_E_OTHER; // not even the failure's text could be made
    }
}

// Throws, so it may only be called from work run by Call. The order of a function's checks decides
// which argument is named when several are missing.
void Require(bool bGiven, const char* lpszWhat) {
    if (!bGiven) {
        throw CFailure::OfCall(PRESETCONV_E_ARGUMENT, std::string(lpszWhat) + " is NULL");
    }
}

void RequireProduct(int nProduct) {
    if (CProductTable::FindByProduct(nProduct) == nullptr) {
        std::string strKnown;
        for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
            strKnown +=
                (strKnown.empty() ? "" : ", ") + CPresetText::Code(static_cast<BYTE>(row.nProduct));
        }
        // Only 0 to 255 can be shown as a product code. Without this test the cast to BYTE would
        // cut 300 down to 44 and the message would name a number the caller never gave; 300 and -1
        // are written in decimal instead.
        const bool bByte = nProduct >= 0 && nProduct <= UCHAR_MAX;
        const std::string strProduct =
            bByte ? CPresetText::Code(static_cast<BYTE>(nProduct)) : std::to_string(nProduct);
        throw CFailure::OfCall(PRESETCONV_E_ARGUMENT,
                               strProduct + " is not a product of the family (" + strKnown + ")");
    }
}
// The product table's rows with their texts, made once and kept for the library's life.
struct tagPRODUCT_TEXTS {
    // The rows hold pointers into these strings, so the two vectors belong together: a copy of
    // this struct would have rows that point into the original's texts.
    std::vector<std::string> texts;
    std::vector<presetconv_product_row> rows;

    tagPRODUCT_TEXTS() {
        const std::vector<tagPRODUCT_ROW>& products = CProductTable::InProductOrder();
        texts.reserve(products.size()); // the rows point into these texts
        for (const tagPRODUCT_ROW& row : products) {
            texts.push_back(CProductTable::Describe(row.nProduct));
            // The pointer stays good only while the string does not move. A short string may keep
            // its characters inside the string object, so a vector growing past its reserved size
            // would leave earlier rows pointing at released memory.
            rows.push_back({row.nProduct, row.lpszExtension, texts.back().c_str()});
        }
    }
};
} // namespace

extern "C" {
const char* PRESETCONV_CAPI_CALL presetconv_version(void) {
    return PRESETCONV_VERSION;
}

unsigned PRESETCONV_CAPI_CALL presetconv_version_number(void) {
    return PRESETCONV_VERSION_NUMBER;
}

const presetconv_product_row* PRESETCONV_CAPI_CALL presetconv_products(size_t* count) {
    const std::vector<presetconv_product_row>* pRows = nullptr;
    try {
        // The language lets one thread build a local static while others wait, so simultaneous
        // first calls are allowed. A constructor that throws leaves it unbuilt.
        static const tagPRODUCT_TEXTS table;
        pRows = &table.rows;
    } catch (...) {
        // made on the first call: memory ran out, and the next call tries again
    }
    if (count != nullptr) {
        *count = pRows != nullptr ? pRows->size() : 0;
    }
    return pRows != nullptr ? pRows->data() : nullptr;
}

int PRESETCONV_CAPI_CALL presetconv_open(const void* bytes, size_t size, const char* name,
                                         presetconv_preset** preset, presetconv_error** error) {
    // Outputs are cleared before any check, so after a failed call the caller can pass them to
    // presetconv_free regardless. The pointer to the output may itself be NULL, which is reported
    // inside Call.
    if (preset != nullptr) {
        *preset = nullptr;
    }
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        // NULL with a size of 0 is taken as an empty file and left to the reading to judge, not
        // treated as a wrong argument.
        Require(bytes != nullptr || size == 0, "bytes");
        *preset = CHandedOut::New<presetconv_preset>(bytes, size, name != nullptr ? name : "");
    });
}

int PRESETCONV_CAPI_CALL presetconv_product(const presetconv_preset* preset) {
    // This function has no error to hand out, so a NULL preset gives -1, which lies outside the 0
    // to 255 of a product ID.
    return preset != nullptr ? preset->GetPreset().m_nProductId : PRESETCONV_NO_PRESET;
}

int PRESETCONV_CAPI_CALL presetconv_describe(const presetconv_preset* preset, int form, char** text,
                                             presetconv_error** error) {
    if (text != nullptr) {
        *text = nullptr;
    }
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        Require(text != nullptr, "text");
        // PRESETCONV_SVG is refused here too: only explanations have a picture.
        if (form != PRESETCONV_TEXT && form != PRESETCONV_JSON) {
            throw CFailure::OfCall(PRESETCONV_E_ARGUMENT, "unknown form " + std::to_string(form));
        }
        *text = CHandedOut::Text(preset->Describe(form == PRESETCONV_JSON));
    });
}

int PRESETCONV_CAPI_CALL presetconv_converts(const presetconv_preset* preset, int product,
                                             presetconv_error** error) {
    // Takes the same steps in the same order as presetconv_convert, so both give the same answer.
    // It therefore costs a whole conversion, whose bytes are dropped.
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        RequireProduct(product);
        // A copy that cannot be made or built does not convert, as the writer would fail on it.
        preset->RequireConverts(product);
        (void)preset->Convert(product, preset->GetPath());
    });
}

int PRESETCONV_CAPI_CALL presetconv_convert(const presetconv_preset* preset, int product,
                                            uint8_t** bytes, size_t* size,
                                            presetconv_error** error) {
    if (bytes != nullptr) {
        *bytes = nullptr;
    }
    if (size != nullptr) {
        *size = 0;
    }
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        Require(bytes != nullptr, "bytes");
        Require(size != nullptr, "size");
        // Comes before RequireConverts so that an unknown product is reported as a wrong argument
        // and not as a refusal by the rules.
        RequireProduct(product);
        preset->RequireConverts(product);
        // The vector is the library's own and ends with this call, so the caller gets a copy in a
        // block that presetconv_free can release. The outputs are set last, and a failure up to
        // then leaves NULL and 0.
        const std::vector<std::uint8_t> converted = preset->Convert(product, preset->GetPath());
        *bytes = CHandedOut::Bytes(converted);
        *size = converted.size();
    });
}

int PRESETCONV_CAPI_CALL presetconv_convert_into(const presetconv_preset* preset, int product,
                                                 void* buffer, size_t capacity, size_t* size,
                                                 presetconv_error** error) {
    if (size != nullptr) {
        *size = 0;
    }
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        // NULL is allowed with a capacity of 0, which is how a caller asks for the size.
        Require(buffer != nullptr || capacity == 0, "buffer");
        Require(size != nullptr, "size");
        RequireProduct(product);
        preset->RequireConverts(product);
        const std::vector<std::uint8_t> converted = preset->Convert(product, preset->GetPath());
        *size = converted.size();
        // The size is stored before this test so that it survives the failure. With a capacity of
        // 0 and a converted preset of 5000 bytes, the call returns PRESETCONV_E_ARGUMENT with 5000
        // at *size and the buffer untouched. Failures raised earlier leave 0 there. Nothing is
        // kept between calls, so asking for the size and then filling the buffer converts twice.
        if (converted.size() > capacity) {
            throw CFailure::OfCall(PRESETCONV_E_ARGUMENT, "the buffer holds " +
                                                              std::to_string(capacity) +
                                                              " bytes; the converted preset has " +
                                                              std::to_string(converted.size()));
        }
        std::copy(converted.begin(), converted.end(), static_cast<std::uint8_t*>(buffer));
    });
}

int PRESETCONV_CAPI_CALL presetconv_explain(const presetconv_preset* preset, int product,
                                            char** text, presetconv_error** error) {
    return presetconv_explain_as(preset, product, PRESETCONV_TEXT, text, error);
}

int PRESETCONV_CAPI_CALL presetconv_explain_as(const presetconv_preset* preset, int product,
                                               int form, char** text, presetconv_error** error) {
    if (text != nullptr) {
        *text = nullptr;
    }
    return Call(error, [&] {
        Require(preset != nullptr, "preset");
        Require(text != nullptr, "text");
        RequireProduct(product);
        // Checked before Explained, which would treat an unknown form as text.
        if (form != PRESETCONV_TEXT && form != PRESETCONV_JSON && form != PRESETCONV_SVG) {
            throw CFailure::OfCall(PRESETCONV_E_ARGUMENT, "unknown form " + std::to_string(form));
        }
        *text = CHandedOut::Text(Explained(*preset, product, form));
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_new(presetconv_plan** plan, presetconv_error** error) {
    if (plan != nullptr) {
        *plan = nullptr;
    }
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        *plan = CHandedOut::New<presetconv_plan>();
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_add(presetconv_plan* plan, const char* name,
                                             const void* bytes, size_t size, const char* products,
                                             presetconv_error** error) {
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        Require(name != nullptr, "name");
        Require(bytes != nullptr || size == 0, "bytes");
        // NULL products become an empty list, so Add never receives a null pointer for them.
        plan->Add(name, bytes, size, products != nullptr ? products : "");
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_exists(presetconv_plan* plan, const char* name,
                                                presetconv_error** error) {
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        Require(name != nullptr, "name");
        // This overload is given no content, which the plan keeps apart from a file of 0 bytes.
        plan->AddExisting(name);
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_exists_with(presetconv_plan* plan, const char* name,
                                                     const void* bytes, size_t size,
                                                     presetconv_error** error) {
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        Require(name != nullptr, "name");
        Require(bytes != nullptr || size == 0, "bytes");
        // NULL with a size of 0 means a file known to be empty. It is passed as a valid pointer to
        // no bytes, so that it is not mistaken for a file whose bytes were not given.
        plan->AddExisting(name, bytes != nullptr ? bytes : "", size);
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_record(presetconv_plan* plan, const char* folder,
                                                const void* bytes, size_t size, char** problem,
                                                presetconv_error** error) {
    if (problem != nullptr) {
        *problem = nullptr;
    }
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        Require(folder != nullptr, "folder");
        Require(bytes != nullptr || size == 0, "bytes");
        // Here NULL is passed on as it is, because it has a meaning of its own: the folder has no
        // record.
        const std::string strProblem =
            plan->AddRecord(folder, static_cast<const char*>(bytes), size);
        // A record that cannot be used is no failure of the call: it returns PRESETCONV_OK and the
        // line comes out through *problem. A caller that passes NULL for problem misses only the
        // line; the record has been dealt with by then.
        if (problem != nullptr && !strProblem.empty()) {
            *problem = CHandedOut::Text(CPresetText::Shown(strProblem));
        }
    });
}

int PRESETCONV_CAPI_CALL presetconv_plan_decide(const presetconv_plan* plan, char** json,
                                                presetconv_error** error) {
    if (json != nullptr) {
        *json = nullptr;
    }
    return Call(error, [&] {
        Require(plan != nullptr, "plan");
        Require(json != nullptr, "json");
        *json = CHandedOut::Text(plan->Decide());
    });
}

int PRESETCONV_CAPI_CALL presetconv_name_kind(const char* name, int folder, int* kind,
                                              presetconv_error** error) {
    // There is no clearing of *kind first, so after a failure it holds whatever the caller had in
    // it.
    return Call(error, [&] {
        Require(name != nullptr, "name");
        Require(kind != nullptr, "kind");
        const std::string strName = name;
        // A folder is never a preset, even when its name ends in a product's extension.
        if (folder != 0) {
            *kind = CPresetNames::IsMacMetadataFolder(strName) ? PRESETCONV_NAME_MAC_METADATA
                                                               : PRESETCONV_NAME_OTHER;
            return;
        }
        // Translates the internal kinds into the header's numbers. A kind added to CPresetNames
        // needs a case here; otherwise *kind would stay unset while the call returns
        // PRESETCONV_OK.
        switch (CPresetNames::KindInFolder(strName)) {
        case CPresetNames::kPreset:
            *kind = PRESETCONV_NAME_PRESET;
            break;
        case CPresetNames::kMacMetadata:
            *kind = PRESETCONV_NAME_MAC_METADATA;
            break;
        case CPresetNames::kOther:
            *kind = PRESETCONV_NAME_OTHER;
            break;
        }
    });
}

int PRESETCONV_CAPI_CALL presetconv_passed_over(int files, int folders, char** text,
                                                presetconv_error** error) {
    if (text != nullptr) {
        *text = nullptr;
    }
    return Call(error, [&] {
        Require(text != nullptr, "text");
        // Only negative counts are refused; two zeros are valid and give an empty text.
        if (files < 0 || folders < 0) {
            throw CFailure::OfCall(PRESETCONV_E_ARGUMENT, "a count below 0");
        }
        *text = CHandedOut::Text(CPresetNames::MacMetadataNote(files, folders));
    });
}

void PRESETCONV_CAPI_CALL presetconv_free(void* memory) {
    // One function serves every type because the block itself carries what destroys its content:
    // presets and plans had a destructor recorded by CHandedOut::New, while error records are
    // released as plain memory.
    CHandedOut::Free(memory);
}
}
