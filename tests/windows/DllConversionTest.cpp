// Conversions through the loaded DLL, and its result codes.

#include "DllTest.h"

#include <string>
#include <vector>

namespace {
// The flags are combined bit by bit, so a result equals this only when all four products were
// written and no other bit is set.
constexpr std::int32_t kEveryProduct =
    PRESETCONV_WROTE_0x56 | PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58;
constexpr std::uint8_t kModuleListProcedure = 0x24;
// Zero-based index into the result of SplitMessages: the second message of the preset.
constexpr std::size_t kModuleListMessage = 1;
// Offsets count from the message's F0 byte at 0, so the device follows F0 00 00 7D and the product
// comes right after it.
constexpr std::size_t kDeviceOffset = 4;
constexpr std::size_t kProductOffset = 5;

class DllConversionTest : public CDllTest {};

TEST_F(DllConversionTest, EveryExampleConvertsToEveryProduct) {
    for (const std::string& strExample : ExamplePaths()) {
        SCOPED_TRACE(strExample);
        const Bytes source = ReadFileBytes(strExample);
        std::vector<std::string> paths;
        std::vector<const char*> destinations;
        for (const tagPRODUCT& product : kProducts) {
            // Each example writes the same four names, so from the second example on the
            // conversions replace files that already exist.
            paths.push_back(Path((std::string("converted") + product.lpszExtension).c_str()));
        }
        // The pointers are taken only once paths has stopped growing: a push_back may move the
        // strings and leave earlier c_str() pointers dangling.
        for (const std::string& strPath : paths) {
            destinations.push_back(strPath.c_str());
        }
        ASSERT_EQ(kEveryProduct, Dll().Convert(strExample.c_str(), destinations));
        for (const std::string& strPath : paths) {
            // ProductOf finds a product here because each path was built from an extension in
            // kProducts.
            EXPECT_TRUE(IsPresetOf(ReadFileBytes(strPath), ProductOf(strPath)->nProductId))
                << strPath;
        }
        EXPECT_TRUE(SameBytes(source, ReadFileBytes(strExample)));
    }
    EXPECT_TRUE(Reports().empty());
}

// A path in the scratch folder, or one of these as they are.
constexpr const char* kNullPath = nullptr;
// Reaches the DLL as an empty string, not as the path of the scratch folder.
constexpr const char* kEmptyPath = "";
// Differs from -1 so that the negative count case can hand its own value to the DLL unchanged.
constexpr std::int32_t kAllDestinations = -2;

// One call and its expected outcome. Names are relative to a folder made for that case, which
// already holds source.vxc, unclosed.vxc, short-list.vxc and the folder folder.vxd.
struct tagRESULT_CASE {
    const char* lpszWhat;
    const char* lpszSource;
    std::vector<const char*> destinations;
    std::int32_t nCount; // kAllDestinations: as many as listed
    // Passes a null list pointer whatever destinations holds, so nCount can promise an entry that
    // has no list behind it.
    bool bNullList;
    std::int32_t nExpected;
    // Each name must end in a product's extension, because the product to check for is looked up
    // from it.
    std::vector<const char*> written;
    // These must not exist after the call, so a name the test creates itself, such as folder.vxd,
    // cannot stand here.
    std::vector<const char*> notWritten;
};

// Failing cases expect the error code alone. When missing\b.vxb cannot be created, a.vxa before it
// stays written but adds no flag to the result, and c.vxc after it is not attempted.
const tagRESULT_CASE kResultCases[] = {
    {"no destinations", "source.vxc", {}, kAllDestinations, false, 0, {}, {}},
    {"no destination names a product",
     "source.vxc",
     {"a.txt", "b.vxa.bak", kEmptyPath, kNullPath},
     kAllDestinations,
     false,
     0,
     {},
     {"a.txt", "b.vxa.bak"}},
    {"every product, whatever the letter case of the extension",
     "source.vxc",
     {"a.VXA", "b.Vxb", "c.vxc", "d.vxD"},
     kAllDestinations,
     false,
     kEveryProduct,
     {"a.VXA", "b.Vxb", "c.vxc", "d.vxD"},
     {}},
    {"two destinations of one product",
     "source.vxc",
     {"a.vxb", "b.vxb"},
     kAllDestinations,
     false,
     PRESETCONV_WROTE_0x57,
     {"a.vxb", "b.vxb"},
     {}},
    {"the source's own path is skipped",
     "source.vxc",
     {"source.vxc"},
     kAllDestinations,
     false,
     0,
     {},
     {}},
    {"a missing source",
     "missing.vxc",
     {"a.vxa"},
     kAllDestinations,
     false,
     PRESETCONV_PRESET_ERROR,
     {},
     {"a.vxa"}},
    {"no source path",
     kNullPath,
     {"a.vxa"},
     kAllDestinations,
     false,
     PRESETCONV_PRESET_ERROR,
     {},
     {"a.vxa"}},
    {"a source whose last message is not closed",
     "unclosed.vxc",
     {"a.vxa"},
     kAllDestinations,
     false,
     PRESETCONV_PRESET_ERROR,
     {},
     {"a.vxa"}},
    {"a source read past a message's payload",
     "short-list.vxc",
     {"a.vxa"},
     kAllDestinations,
     false,
     PRESETCONV_FILE_ERROR,
     {},
     {"a.vxa"}},
    {"a destination that cannot be created ends the call",
     "source.vxc",
     {"a.vxa", "missing\\b.vxb", "c.vxc"},
     kAllDestinations,
     false,
     PRESETCONV_OTHER_ERROR,
     {"a.vxa"},
     {"missing\\b.vxb", "c.vxc"}},
    {"a destination that is a folder",
     "source.vxc",
     {"folder.vxd"},
     kAllDestinations,
     false,
     PRESETCONV_OTHER_ERROR,
     {},
     {}},
    {"a negative count", "source.vxc", {"a.vxa"}, -1, false, PRESETCONV_OTHER_ERROR, {}, {"a.vxa"}},
    {"no destination list", "source.vxc", {}, 1, true, PRESETCONV_OTHER_ERROR, {}, {}},
};

TEST_F(DllConversionTest, ResultCodes) {
    const Bytes source = ExampleOf(0x5A);
    // Also guards the indexing below: a preset that passes has nine messages, each longer than its
    // seven-byte header, so message 1 and its bytes 4 and 5 exist.
    ASSERT_TRUE(IsPresetOf(source, 0x5A));
    // A module list of its lead byte alone: the two bytes after it are not there.
    std::vector<Message> messages = SplitMessages(source);
    const Message list = messages[kModuleListMessage];
    // Keeping the device and product and computing a fresh checksum leaves the message well
    // formed, so only the short payload can make the conversion fail.
    messages[kModuleListMessage] =
        OneByteMessage(list[kDeviceOffset], list[kProductOffset], kModuleListProcedure, 0x00);
    const Bytes shortList = JoinMessages(messages);
    for (const tagRESULT_CASE& c : kResultCases) {
        SCOPED_TRACE(c.lpszWhat);
        // A new folder for each case, so that an a.vxa written by one case cannot satisfy or upset
        // the checks of the next.
        CTempDir folder;
        // The null test comes first, so a null name is not dereferenced. Null and empty names both
        // become an empty string here; the null ones are turned back into null pointers when the
        // call is made.
        const auto At = [&](const char* lpszName) {
            return lpszName == kNullPath || *lpszName == '\0' ? std::string()
                                                              : folder.Path(lpszName);
        };
        WriteFileBytes(folder.Path("source.vxc"), source);
        // Leaves out the final F7, which closes the last message.
        WriteFileBytes(folder.Path("unclosed.vxc"), Bytes(source.begin(), source.end() - 1));
        WriteFileBytes(folder.Path("short-list.vxc"), shortList);
        ASSERT_TRUE(::CreateDirectoryA(folder.Path("folder.vxd").c_str(), nullptr));

        std::vector<std::string> paths;
        for (const char* lpszName : c.destinations) {
            paths.push_back(At(lpszName));
        }
        std::vector<const char*> destinations;
        // Runs after paths is complete, so the pointers stay valid, and relies on paths and
        // c.destinations having the same order and length.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            destinations.push_back(c.destinations[i] == kNullPath ? nullptr : paths[i].c_str());
        }
        const std::string strSource = At(c.lpszSource);
        // Two listed destinations give 2, while an explicit -1 or 1 goes through as it is.
        const std::int32_t nCount = c.nCount == kAllDestinations
                                        ? static_cast<std::int32_t>(destinations.size())
                                        : c.nCount;
        // Calls the export directly, since a null list or a count that disagrees with the vector
        // has to reach it. The closing 0 leaves the failure report off.
        EXPECT_EQ(c.nExpected,
                  Dll().Function()(c.lpszSource == kNullPath ? nullptr : strSource.c_str(),
                                   c.bNullList ? nullptr : destinations.data(), nCount, 0));
        for (const char* lpszName : c.written) {
            EXPECT_TRUE(
                IsPresetOf(ReadFileBytes(folder.Path(lpszName)), ProductOf(lpszName)->nProductId))
                << lpszName;
        }
        for (const char* lpszName : c.notWritten) {
            EXPECT_FALSE(PathExists(folder.Path(lpszName))) << lpszName;
        }
        // Checked for each case, including the failing ones and the one that names the source as
        // its own destination.
        EXPECT_TRUE(SameBytes(source, ReadFileBytes(folder.Path("source.vxc"))));
    }
    // Reports are cleared only in SetUp, so this one check covers the calls of all cases.
    EXPECT_TRUE(Reports().empty());
}
} // namespace
