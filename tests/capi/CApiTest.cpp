// The C API against the file form: for the examples and a few hundred generated presets, valid
// and damaged, every byte a conversion gives and every failure's code and text equal what
// ConvertPreset writes and reports for the same file and product.

#include "ApiSources.h"

#include "support/DriverFixture.h"
#include "support/FailingCalls.h"

#include "NativePresetConversionServer.h"
#include "presetconv.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {
// Keys are the four product IDs the tests convert to; 0x59 is absent and serves below as a product
// to refuse. Convert is given no product, only a destination path, so the extension is what ties a
// file conversion to the API call for the same ID.
const std::map<int, const char*> kExtensions = {
    {0x56, ".vxa"}, {0x57, ".vxb"}, {0x58, ".vxd"}, {0x5A, ".vxc"}};

// What one call gives: its code, its bytes and its failure's text; the error is released.
struct tagANSWER {
    // The defaults describe a success without output. The strings and bytes are copies, so an
    // answer stays usable after the library's own memory is released.
    int nCode = PRESETCONV_OK;
    Bytes bytes;
    std::string strText;
    std::string strDetail; // empty: none
};

// Takes ownership of pError: its texts are copied first, then it is released, so a caller must not
// touch the pointer afterwards. On the way it checks that the error's own code equals the returned
// one.
tagANSWER Answer(int nCode, presetconv_error* pError) {
    tagANSWER answer;
    answer.nCode = nCode;
    if (pError != nullptr) {
        EXPECT_EQ(pError->code, nCode);
        answer.strText = pError->text;
        if (pError->detail != nullptr) {
            answer.strDetail = pError->detail;
            // An empty detail would look the same as no detail in strDetail, so a detail that is
            // present must have text.
            EXPECT_FALSE(answer.strDetail.empty());
        }
    }
    // Checked in both directions: a failure must hand out an error and a success must leave the
    // pointer NULL.
    EXPECT_EQ(pError != nullptr, nCode != PRESETCONV_OK);
    presetconv_free(pError);
    return answer;
}

// Runs one conversion and gathers all it gives, so callers can compare whole answers without
// handling the library's memory themselves.
tagANSWER ConvertBytes(const presetconv_preset* pPreset, int nProduct) {
    presetconv_error* pError = nullptr;
    std::uint8_t* pBytes = nullptr;
    std::size_t nSize = 0;
    const int nCode = presetconv_convert(pPreset, nProduct, &pBytes, &nSize, &pError);
    tagANSWER answer = Answer(nCode, pError);
    // Copied before the library's buffer is released. After a failure that leaves pBytes NULL and
    // nSize 0 the range is empty, and so are the answer's bytes.
    answer.bytes.assign(pBytes, pBytes + nSize);
    presetconv_free(pBytes);
    return answer;
}

using PresetHandle = std::unique_ptr<presetconv_preset, void (*)(void*)>;

// Each source is written to a file and also opened from memory; then, for each product, Convert on
// the file gives the expected result and the API's answer is held against it.
TEST(CApiTest, ConvertsAndFailsAsConvertPresetDoes) {
    const CTempDir dir;
    // How often each kind of answer came, to show that the sources reach every one.
    std::map<std::string, int> kinds;
    for (const tagAPI_SOURCE& source : ApiSources()) {
        SCOPED_TRACE(source.strName);
        // One path is reused and overwritten for each source. It is also passed to presetconv_open
        // as the name, so a text that quotes the name would read alike on both sides.
        const std::string strSource = dir.Path("source.syx");
        WriteFileBytes(strSource, source.bytes);
        presetconv_preset* pOpened = nullptr;
        presetconv_error* pError = nullptr;
        const int nOpened = presetconv_open(source.bytes.data(), source.bytes.size(),
                                            strSource.c_str(), &pOpened, &pError);
        const tagANSWER opened = Answer(nOpened, pError);
        // The handle releases the preset on every way out of the loop body, including the early
        // return of ASSERT_EQ; unique_ptr skips the deleter for a NULL pointer.
        const PresetHandle preset(pOpened, presetconv_free);
        EXPECT_EQ(preset != nullptr, opened.nCode == PRESETCONV_OK);
        // Runs even when opening failed: the file form must then fail with the same code and text
        // whichever product it is asked for. Such a source therefore adds four to its kind's
        // count.
        for (const auto& [nProduct, lpszExtension] : kExtensions) {
            SCOPED_TRACE(nProduct);
            const std::string strCopy = dir.Path((std::string("copy") + lpszExtension).c_str());
            // The previous source may have left a copy under this name. Without the removal, a
            // conversion that wrote nothing could be compared with those old bytes.
            std::remove(strCopy.c_str());
            // Made anew for each conversion and before Convert runs, so the first report read
            // below belongs to this conversion and not to an earlier product's.
            const CReportCapture reports;
            const int nResult = Convert(strSource, {strCopy}, 1);
            const std::string strReport = reports.Reports().empty() ? "" : reports.Reports()[0];
            if (opened.nCode != PRESETCONV_OK) {
                ++kinds["open failed with " + std::to_string(opened.nCode)];
                EXPECT_EQ(opened.nCode, nResult);
                EXPECT_EQ(opened.strText, strReport);
                continue;
            }
            // The product ID is the byte at index 5 of the preset. It is read only once opening
            // has succeeded, so short or empty sources never get here.
            EXPECT_EQ(presetconv_product(preset.get()), source.bytes[5]);
            const tagANSWER converted = ConvertBytes(preset.get(), nProduct);
            ++kinds["convert gave " + std::to_string(converted.nCode)];
            // The verdict is the conversion's: the same code and the same failure.
            const int nVerdict = presetconv_converts(preset.get(), nProduct, &pError);
            const tagANSWER verdict = Answer(nVerdict, pError);
            EXPECT_EQ(verdict.nCode, converted.nCode);
            EXPECT_EQ(verdict.strText, converted.strText);
            // Convert's result selects the expected API code: PRESETCONV_OTHER_ERROR pairs with
            // PRESETCONV_E_OTHER and the same text, 0 pairs with PRESETCONV_E_REFUSED, and
            // anything else means a copy was written whose bytes must match.
            if (nResult == PRESETCONV_OTHER_ERROR) {
                EXPECT_EQ(converted.nCode, PRESETCONV_E_OTHER);
                EXPECT_EQ(converted.strText, strReport);
                // What the rule needed stands beside the invalid argument's fixed text.
                if (!converted.strDetail.empty()) {
                    ++kinds["convert told what the rule needed"];
                    EXPECT_EQ(converted.strText, kInvalidArgumentText);
                }
            } else if (nResult == 0) {
                EXPECT_EQ(converted.nCode, PRESETCONV_E_REFUSED);
            } else {
                ASSERT_EQ(converted.nCode, PRESETCONV_OK) << converted.strText;
                EXPECT_TRUE(SameBytes(ReadFileBytes(strCopy), converted.bytes));
            }
        }
    }
    // Guards against a run that passes without reaching a case. Indexing the map with a kind that
    // never came creates it with count 0, which fails the comparison. A new expected code needs a
    // source that produces it.
    for (int nCode : {PRESETCONV_E_FILE, PRESETCONV_E_PRESET, PRESETCONV_E_OTHER}) {
        EXPECT_GT(kinds["open failed with " + std::to_string(nCode)], 0) << nCode;
    }
    for (int nCode : {PRESETCONV_OK, PRESETCONV_E_REFUSED, PRESETCONV_E_OTHER}) {
        EXPECT_GT(kinds["convert gave " + std::to_string(nCode)], 0) << nCode;
    }
    EXPECT_GT(kinds["convert told what the rule needed"], 0);
}

// Where reading stopped, for damage at known places of the example of 0x57.
TEST(CApiTest, TellsWhereReadingFailed) {
    const Bytes example = ReadFileBytes(ExamplePath("stage-lead.vxb"));
    std::vector<std::size_t> starts; // of each message, and the end
    starts.push_back(0);
    // 0xF7 ends a MIDI system exclusive message, so the byte after it is where the next one
    // starts. Counting messages from 1, message k starts at starts[k - 1].
    for (std::size_t i = 0; i < example.size(); ++i) {
        if (example[i] == 0xF7) {
            starts.push_back(i + 1);
        }
    }
    // Ten entries mean nine messages, with starts[9] just after the last 0xF7. The fixed indexes
    // below depend on this, so another count stops the test.
    ASSERT_EQ(starts.size(), 10u);
    struct tagCASE {
        const char* lpszName;
        Bytes bytes;
        int nCode;
        // Counted from 1; 0 means that the failure belongs to no single message, and the offset is
        // then 0 too.
        int nMessage;
        std::size_t nOffset;
    };
    Bytes badChecksum = example;
    // starts[7] - 1 is the 0xF7 ending the seventh message, so starts[7] - 2 is the byte before
    // it. Flipping one bit is certain to change it, whatever the example holds. The reported
    // offset is still the message's start, starts[6], not the damaged byte.
    badChecksum[starts[7] - 2] ^= 0x01; // the stored message's checksum
    Bytes badHeader = example;
    // starts[3] is the first byte of the fourth message and the ID follows it. The expected offset
    // is again the start of the message.
    badHeader[starts[3] + 1] = 0x01; // the second block's manufacturer ID
    // Cut exactly at a message boundary, so each remaining message is whole and only the number of
    // them is wrong.
    const Bytes eightMessages(example.begin(), example.begin() + starts[8]);
    Bytes trailing = example;
    trailing.push_back(0x00);
    // The extra byte counts as the start of a tenth message at the old end of the data. Empty
    // input is told as message 1 at offset 0, unlike the eight whole messages, where no message is
    // at fault and the number is 0.
    const tagCASE cases[] = {
        {"stored message's checksum", badChecksum, PRESETCONV_E_PRESET, 7, starts[6]},
        {"fourth message's header", badHeader, PRESETCONV_E_PRESET, 4, starts[3]},
        {"eight messages", eightMessages, PRESETCONV_E_PRESET, 0, 0},
        {"a byte after the last message", trailing, PRESETCONV_E_PRESET, 10, starts[9]},
        {"no bytes", Bytes{}, PRESETCONV_E_PRESET, 1, 0},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.lpszName);
        presetconv_preset* pPreset = nullptr;
        presetconv_error* pError = nullptr;
        EXPECT_EQ(presetconv_open(c.bytes.data(), c.bytes.size(), "x", &pPreset, &pError), c.nCode);
        EXPECT_EQ(pPreset, nullptr);
        ASSERT_NE(pError, nullptr);
        EXPECT_EQ(pError->message, c.nMessage);
        EXPECT_EQ(pError->offset, c.nOffset);
        presetconv_free(pError);
    }
}

// A NULL where a value is needed, and a product the family does not have: an argument error,
// whose text names what is wrong, and every output set to NULL.
TEST(CApiTest, RefusesBadArguments) {
    const Bytes example = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    presetconv_preset* pOpened = nullptr;
    // Also shows that the name and the error pointer may both be NULL when opening succeeds.
    ASSERT_EQ(presetconv_open(example.data(), example.size(), nullptr, &pOpened, nullptr),
              PRESETCONV_OK);
    const PresetHandle preset(pOpened, presetconv_free);
    // Each call sets bCleared to whether it stored NULL in every output it has.
    using Call = std::function<int(presetconv_error**, bool& bCleared)>;
    const Call open = [&](presetconv_error** e, bool& bCleared) {
        // Starts as a non-NULL pointer so that clearing it can be seen. It is only borrowed: the
        // handle still owns the preset when this copy is overwritten.
        presetconv_preset* pPreset = preset.get();
        const int nCode = presetconv_open(nullptr, 4, "x", &pPreset, e);
        bCleared = pPreset == nullptr;
        return nCode;
    };
    const Call openNowhere = [&](presetconv_error** e, bool& bCleared) {
        // There is no output to clear here, so the check is met in advance.
        bCleared = true;
        return presetconv_open(example.data(), example.size(), "x", nullptr, e);
    };
    const auto convert = [&](const presetconv_preset* pPreset, int nProduct,
                             bool bSize = true) -> Call {
        // The factory's parameters are captured by value because the returned call runs after the
        // factory has ended; references to them would dangle.
        return [&, pPreset, nProduct, bSize](presetconv_error** e, bool& bCleared) {
            std::uint8_t kept = 0;
            std::uint8_t* pBytes = &kept;
            std::size_t nSize = 1;
            const int nCode =
                presetconv_convert(pPreset, nProduct, &pBytes, bSize ? &nSize : nullptr, e);
            // pBytes starts at a local's address and nSize at 1, so untouched outputs are noticed.
            // When no size pointer is passed, nSize must still be 1, as the call has no way to
            // reach it.
            bCleared = pBytes == nullptr && nSize == (bSize ? 0 : 1);
            return nCode;
        };
    };
    const auto convertInto = [&](int nProduct, std::size_t nCapacity, bool bBuffer,
                                 bool bSize) -> Call {
        return [&, nProduct, nCapacity, bBuffer, bSize](presetconv_error** e, bool& bCleared) {
            std::uint8_t buffer[4] = {1, 2, 3, 4};
            std::size_t nSize = 1;
            const int nCode =
                presetconv_convert_into(preset.get(), nProduct, bBuffer ? buffer : nullptr,
                                        nCapacity, bSize ? &nSize : nullptr, e);
            // The caller's buffer is not an output to clear: it must keep its contents, sampled at
            // its first and last byte. The size does become 0, unlike for a buffer that is too
            // small, where it tells the size needed.
            bCleared = nSize == (bSize ? 0 : 1) && buffer[0] == 1 && buffer[3] == 4;
            return nCode;
        };
    };
    const auto text = [&](int nForm) -> Call {
        return [&, nForm](presetconv_error** e, bool& bCleared) {
            char cKept = 0;
            char* pText = &cKept;
            const int nCode = presetconv_describe(preset.get(), nForm, &pText, e);
            bCleared = pText == nullptr;
            return nCode;
        };
    };
    const Call converts = [&](presetconv_error** e, bool& bCleared) {
        bCleared = true;
        return presetconv_converts(preset.get(), 0, e);
    };
    const Call explain = [&](presetconv_error** e, bool& bCleared) {
        bCleared = true;
        return presetconv_explain(preset.get(), 0x57, nullptr, e);
    };
    const Call explainAs = [&](presetconv_error** e, bool& bCleared) {
        char cKept = 0;
        char* pText = &cKept;
        // PRESETCONV_SVG is 2, as the expected texts show, so this asks for 3, the first value
        // after it. Describing refuses the value 2 itself.
        const int nCode = presetconv_explain_as(preset.get(), 0x57, PRESETCONV_SVG + 1, &pText, e);
        bCleared = pText == nullptr;
        return nCode;
    };
    // 0x157 has 0x57 as its low byte, so it would pass for a valid product if the argument were
    // cut to a byte before the check. The text gives it in decimal, 256 + 87 = 343, and -1
    // likewise, while values that fit a byte appear as two hex digits.
    const struct {
        const char* lpszName;
        Call call;
        const char* lpszText;
    } cases[] = {
        {"open without bytes", open, "bytes is NULL"},
        {"open without a handle", openNowhere, "preset is NULL"},
        {"convert without a preset", convert(nullptr, 0x57), "preset is NULL"},
        {"convert without a size", convert(preset.get(), 0x57, false), "size is NULL"},
        {"convert into no buffer", convertInto(0x57, 4, false, true), "buffer is NULL"},
        {"convert into a buffer without a size", convertInto(0x57, 4, true, false), "size is NULL"},
        {"convert into a buffer, to 0x59", convertInto(0x59, 4, true, true),
         "0x59 is not a product of the family (0x56, 0x57, 0x58, 0x5A)"},
        {"convert to -1", convert(preset.get(), -1),
         "-1 is not a product of the family (0x56, 0x57, 0x58, 0x5A)"},
        {"convert to 0x157", convert(preset.get(), 0x157),
         "343 is not a product of the family (0x56, 0x57, 0x58, 0x5A)"},
        {"convert to 0x59", convert(preset.get(), 0x59),
         "0x59 is not a product of the family (0x56, 0x57, 0x58, 0x5A)"},
        {"converts to 0", converts, "0x00 is not a product of the family (0x56, 0x57, 0x58, 0x5A)"},
        {"explain without a text", explain, "text is NULL"},
        {"describe in form 7", text(7), "unknown form 7"},
        {"describe as a picture", text(PRESETCONV_SVG), "unknown form 2"},
        {"explain in form 3", explainAs, "unknown form 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszName);
        presetconv_error* pError = nullptr;
        bool bCleared = false;
        EXPECT_EQ(c.call(&pError, bCleared), PRESETCONV_E_ARGUMENT);
        EXPECT_TRUE(bCleared);
        ASSERT_NE(pError, nullptr);
        EXPECT_STREQ(pError->text, c.lpszText);
        EXPECT_EQ(pError->told, nullptr); // the tool has no words for a caller's mistake
        presetconv_free(pError);
        // The same call again without an error pointer: the code alone must still tell the
        // failure, and nothing may be written through the NULL.
        EXPECT_EQ(c.call(nullptr, bCleared), PRESETCONV_E_ARGUMENT); // no error asked for
    }
    presetconv_free(nullptr);
}

// Into a buffer of the caller's: the bytes presetconv_convert hands out, or, for a buffer too
// small, nothing written and the size it needs.
TEST(CApiTest, ConvertsIntoTheCallersBuffer) {
    const Bytes example = ReadFileBytes(ExamplePath("stage-lead.vxb"));
    presetconv_preset* pOpened = nullptr;
    ASSERT_EQ(presetconv_open(example.data(), example.size(), "x", &pOpened, nullptr),
              PRESETCONV_OK);
    const PresetHandle preset(pOpened, presetconv_free);
    // The allocating form gives the reference bytes and size for the cases below.
    const tagANSWER converted = ConvertBytes(preset.get(), 0x58);
    ASSERT_EQ(converted.nCode, PRESETCONV_OK);
    const std::size_t nNeeded = converted.bytes.size();
    const struct {
        const char* lpszName;
        std::size_t nCapacity;
        int nCode;
    } cases[] = {
        {"exactly its size", nNeeded, PRESETCONV_OK},
        {"more than its size", nNeeded + 100, PRESETCONV_OK},
        {"a byte too few", nNeeded - 1, PRESETCONV_E_ARGUMENT},
        {"no buffer: the size alone", 0, PRESETCONV_E_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszName);
        // The extra byte also keeps the vector from being empty at capacity 0, so back() is valid
        // there.
        Bytes buffer(c.nCapacity + 1, 0xEE); // a guard byte after the capacity
        std::size_t nSize = 0;
        presetconv_error* pError = nullptr;
        EXPECT_EQ(presetconv_convert_into(preset.get(), 0x58,
                                          c.nCapacity != 0 ? buffer.data() : nullptr, c.nCapacity,
                                          &nSize, &pError),
                  c.nCode);
        // Holds for each case, success or not, so a caller can ask with no buffer, allocate nSize
        // bytes and call again.
        EXPECT_EQ(nSize, nNeeded);
        EXPECT_EQ(buffer.back(), 0xEE);
        if (c.nCode == PRESETCONV_OK) {
            EXPECT_EQ(pError, nullptr);
            EXPECT_TRUE(SameBytes(converted.bytes, Bytes(buffer.begin(), buffer.begin() + nSize)));
        } else {
            ASSERT_NE(pError, nullptr);
            EXPECT_EQ(std::string(pError->text), "the buffer holds " + std::to_string(c.nCapacity) +
                                                     " bytes; the converted preset has " +
                                                     std::to_string(nNeeded));
            // All bytes must still be the filler, the guard included: a buffer one byte short gets
            // no partial output.
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE),
                      static_cast<std::ptrdiff_t>(buffer.size()));
        }
        presetconv_free(pError);
    }
    // A refusal and a failing conversion fail into a buffer as they fail out of one.
    for (std::uint32_t nSeed = 1; nSeed <= 40; ++nSeed) {
        const Bytes bytes = EncodePreset(RandomPreset(nSeed));
        presetconv_preset* pRandom = nullptr;
        // Generated presets that do not open have nothing to convert and are skipped.
        if (presetconv_open(bytes.data(), bytes.size(), "r", &pRandom, nullptr) != PRESETCONV_OK) {
            continue;
        }
        const PresetHandle random(pRandom, presetconv_free);
        for (const auto& [nProduct, lpszExtension] : kExtensions) {
            const tagANSWER out = ConvertBytes(random.get(), nProduct);
            // One byte more than needed, so that a failed conversion, whose output is empty, still
            // gets a real buffer. An empty vector may give a NULL pointer, and the call could then
            // fail for its arguments instead of for the conversion.
            Bytes buffer(out.bytes.size() + 1);
            std::size_t nSize = 0;
            presetconv_error* pError = nullptr;
            const int nCode = presetconv_convert_into(random.get(), nProduct, buffer.data(),
                                                      buffer.size(), &nSize, &pError);
            const tagANSWER into = Answer(nCode, pError);
            EXPECT_EQ(into.nCode, out.nCode) << nSeed << " " << lpszExtension;
            EXPECT_EQ(into.strText, out.strText);
            EXPECT_EQ(nSize, out.bytes.size());
        }
    }
}

// The product a preset's header carries, whatever it is; a NULL preset's answer is none of them.
TEST(CApiTest, GivesTheProductTheHeaderCarries) {
    // Only 0x57 belongs to the family; the others must open all the same, since the product in the
    // header is not what opening judges. 0xFF must come back as 255, which a sign-extended byte
    // would not.
    for (const int nProduct : {0x00, 0x55, 0x57, 0x7F, 0xFF}) {
        CPresetSpec spec = VariedExample(1);
        spec.m_nProductId = static_cast<BYTE>(nProduct);
        const Bytes bytes = EncodePreset(spec);
        presetconv_preset* pOpened = nullptr;
        ASSERT_EQ(presetconv_open(bytes.data(), bytes.size(), "x", &pOpened, nullptr),
                  PRESETCONV_OK);
        EXPECT_EQ(presetconv_product(pOpened), nProduct);
        presetconv_free(pOpened);
    }
    EXPECT_EQ(presetconv_product(nullptr), PRESETCONV_NO_PRESET);
}

// More bytes than any preset has are refused unread, by the reading and by the plan: the
// mapping holds no page a read could touch.
TEST(CApiTest, RefusesMoreBytesThanAnyPresetUnread) {
    // One byte past the limit, the smallest size to be refused. At about 18 GiB it does not fit in
    // 32 bits, hence the cast before the addition.
    const std::size_t nSize = static_cast<std::size_t>(PRESETCONV_LARGEST_PRESET) + 1;
    // PROT_NONE makes any read or write fault, so touching the data would crash the test rather
    // than pass unnoticed. MAP_NORESERVE asks for address space without setting swap aside for it.
    void* pReserved =
        mmap(nullptr, nSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pReserved, MAP_FAILED);
    const char* const kText =
        "The preset data is larger than any preset (19327352823 bytes at most)";
    presetconv_preset* pPreset = nullptr;
    presetconv_error* pError = nullptr;
    EXPECT_EQ(presetconv_open(pReserved, nSize, "huge.vxb", &pPreset, &pError),
              PRESETCONV_E_PRESET);
    EXPECT_EQ(pPreset, nullptr);
    ASSERT_NE(pError, nullptr);
    EXPECT_STREQ(pError->text, kText);
    EXPECT_EQ(pError->message, 0);
    // The told text is the plain text with the tool's prefix in front; the plan's JSON below
    // carries this same wording.
    EXPECT_EQ(std::string(pError->told), std::string("is not a preset file: ") + kText);
    presetconv_free(pError);

    presetconv_plan* pPlan = nullptr;
    ASSERT_EQ(presetconv_plan_new(&pPlan, nullptr), PRESETCONV_OK);
    // Adding succeeds even for oversized data. The refusal shows up only when the plan is decided,
    // as an error inside the JSON, while the deciding call itself still returns PRESETCONV_OK.
    EXPECT_EQ(presetconv_plan_add(pPlan, "huge.vxb", pReserved, nSize, "all", nullptr),
              PRESETCONV_OK);
    char* pJson = nullptr;
    ASSERT_EQ(presetconv_plan_decide(pPlan, &pJson, nullptr), PRESETCONV_OK);
    EXPECT_NE(std::string(pJson).find(std::string("\"error\":\"is not a preset file: ") + kText),
              std::string::npos)
        << pJson;
    presetconv_free(pJson);
    presetconv_free(pPlan);
    // Unmapped last, after the plan that was given this address has been released.
    munmap(pReserved, nSize);
}

// The header's version is the library's.
TEST(CApiTest, GivesItsVersion) {
    // The macros are fixed when the test is compiled and the functions answer from the library it
    // is linked with, so a header and library that do not belong together fail here.
    EXPECT_EQ(presetconv_version_number(), static_cast<unsigned>(PRESETCONV_VERSION_NUMBER));
    EXPECT_EQ(std::string(presetconv_version()), std::to_string(PRESETCONV_VERSION_MAJOR) + "." +
                                                     std::to_string(PRESETCONV_VERSION_MINOR) +
                                                     "." +
                                                     std::to_string(PRESETCONV_VERSION_PATCH));
}
} // namespace
