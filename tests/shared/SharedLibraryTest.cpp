// The shared library loaded at run time, as a caller that knows only the public header does:
// every example converted to every product, the failures' codes and their report on standard
// error, a second load after an unload, and nothing else to be found in it.

#include "NativePresetConversionServer.h"
#include "support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Each test loads the library through a CLoadedLibrary, looks ConvertPreset up by name and, where
// it converts, calls it through that pointer or hands the pointer to the C caller. Output goes
// into a CFolder of the test's own and is read back as bytes. A pointer from the library is valid
// only while its CLoadedLibrary lives, so the call must come before the end of that scope; the
// files written outlast it, until the CFolder goes.
extern "C" int32_t ConvertFromC(void* pLoaded, const char* source, const char* destination);

namespace {
using Bytes = std::vector<unsigned char>;
using ConvertPresetFunction = decltype(&ConvertPreset);

constexpr unsigned char kStart = 0xF0;
constexpr unsigned char kEnd = 0xF7;
// Counted from zero: F0 is byte 0, M is byte 3, the device is byte 4 and the product byte 5.
constexpr std::size_t kProductOffset = 5; // F0 00 00 M device product ...
constexpr std::size_t kMessagesPerPreset = 9;
constexpr int kEveryProduct =
    PRESETCONV_WROTE_0x56 | PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58;

struct ProductRow {
    const char* lpszExtension;
    unsigned char nProduct;
};
// The order matters: destination i is made from row i, and its product byte is checked against the
// same row.
const ProductRow kProductRows[] = {{".vxa", 0x56}, {".vxb", 0x57}, {".vxc", 0x5A}, {".vxd", 0x58}};

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before using front() or back().
Bytes ReadBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last dot counts: "a.b.vxa" gives ".vxa". A name without a dot gives an empty string, which
// matches no product row.
std::string Extension(const std::string& strName) {
    const std::size_t nDot = strName.rfind('.');
    return nDot == std::string::npos ? std::string() : strName.substr(nDot);
}

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    if (DIR* pDir = ::opendir(PRESETCONV_EXAMPLES)) {
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string strName = pEntry->d_name;
            const std::string strExtension = Extension(strName);
            if (std::any_of(
                    std::begin(kProductRows), std::end(kProductRows),
                    [&](const ProductRow& row) { return strExtension == row.lpszExtension; })) {
                names.push_back(strName);
            }
        }
        ::closedir(pDir);
    }
    // readdir promises no order; sorting makes at(0) the same example on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The library, loaded while the object lives.
class CLoadedLibrary {
public:
    // RTLD_NOW resolves every function the library needs here, so a missing one fails the load
    // rather than a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    CLoadedLibrary() : m_hLibrary(::dlopen(PRESETCONV_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(m_hLibrary, nullptr) << ::dlerror();
    }
    ~CLoadedLibrary() {
        if (m_hLibrary != nullptr) {
            ::dlclose(m_hLibrary);
        }
    }
    // A copy would close the same handle a second time.
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

    void* Symbol(const char* lpszName) const {
        // The null check matters: on Linux a null handle is RTLD_DEFAULT, and dlsym would search
        // the test program itself instead of the library.
        return m_hLibrary != nullptr ? ::dlsym(m_hLibrary, lpszName) : nullptr;
    }
    ConvertPresetFunction Function() const {
        return reinterpret_cast<ConvertPresetFunction>(Symbol("ConvertPreset"));
    }

private:
    void* m_hLibrary;
};

// A new folder, removed with its content when the object goes.
class CFolder {
public:
    CFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "presetconv-shared-XXXXXX").string();
        // mkdtemp replaces the six X's in the string's own buffer, so strTemplate holds the real
        // path only after this call.
        EXPECT_NE(::mkdtemp(strTemplate.data()), nullptr);
        m_strPath = strTemplate;
    }
    ~CFolder() {
        // With an error code remove_all reports a failed removal there instead of throwing, which
        // in a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;

    std::string Path(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

TEST(SharedLibraryTest, ConvertsEveryExampleToEveryProduct) {
    CLoadedLibrary library;
    const ConvertPresetFunction pfnConvert = library.Function();
    ASSERT_NE(pfnConvert, nullptr);
    const std::vector<std::string> names = ExampleNames();
    // Without this an empty or unreadable examples folder would leave the loop nothing to do, and
    // the test would pass.
    ASSERT_GE(names.size(), std::size(kProductRows)) << PRESETCONV_EXAMPLES;

    for (const std::string& strName : names) {
        SCOPED_TRACE(strName);
        CFolder folder;
        const std::string strSource = std::string(PRESETCONV_EXAMPLES) + "/" + strName;
        std::vector<std::string> destinations;
        for (const ProductRow& row : kProductRows) {
            destinations.push_back(folder.Path("converted" + std::string(row.lpszExtension)));
        }
        // Pointers are taken only once destinations is complete: a later push_back could move the
        // strings and leave them dangling.
        std::vector<const char*> pointers;
        for (const std::string& strDestination : destinations) {
            pointers.push_back(strDestination.c_str());
        }
        EXPECT_EQ(pfnConvert(strSource.c_str(), pointers.data(), 4, 1), kEveryProduct);

        for (std::size_t i = 0; i < destinations.size(); ++i) {
            const Bytes written = ReadBytes(destinations[i]);
            ASSERT_GT(written.size(), kProductOffset) << destinations[i];
            EXPECT_EQ(written.front(), kStart);
            EXPECT_EQ(written.back(), kEnd);
            // Data bytes inside a SysEx message stay below 0x80, so F7 occurs only as a terminator
            // and counting it counts the messages.
            EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), kEnd)),
                      kMessagesPerPreset);
            EXPECT_EQ(written[kProductOffset], kProductRows[i].nProduct) << destinations[i];
            // Converted to its own product, an example comes back as it is.
            if (Extension(strName) == kProductRows[i].lpszExtension) {
                EXPECT_TRUE(written == ReadBytes(strSource)) << destinations[i];
            }
        }
    }
}

TEST(SharedLibraryTest, FailuresGiveTheirCodeAndOneLineOnStandardError) {
    CLoadedLibrary library;
    const ConvertPresetFunction pfnConvert = library.Function();
    ASSERT_NE(pfnConvert, nullptr);
    CFolder folder;
    const std::string strMissing = folder.Path("missing.vxa");
    const std::string strDestination = folder.Path("out.vxb");
    const char* destinations[] = {strDestination.c_str()};

    // Declared after folder, so it is destroyed first, before the folder holding its file is
    // removed.
    CStandardErrorCapture capture(folder.Path("stderr.txt"));
    EXPECT_EQ(pfnConvert(strMissing.c_str(), destinations, 1, 1), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(pfnConvert(strMissing.c_str(), destinations, -1, 1), PRESETCONV_OTHER_ERROR);
    EXPECT_EQ(pfnConvert(strMissing.c_str(), nullptr, 1, 0x100), PRESETCONV_OTHER_ERROR);
    // Three failing calls but two lines: one of them must stay silent. The last passes 0x100 for
    // reporting, a nonzero value whose low byte is zero.
    EXPECT_EQ(capture.Text(), "The preset data contains the wrong number of SysEx messages\n"
                              "An invalid argument was encountered\n");
    EXPECT_FALSE(std::filesystem::exists(strDestination));
}

TEST(SharedLibraryTest, WorksAgainAfterAnUnload) {
    CFolder folder;
    const std::string strSource = std::string(PRESETCONV_EXAMPLES) + "/" + ExampleNames().at(0);
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        // Its destructor unloads the library at the end of each pass, so the second pass loads it
        // anew and must look the function up again.
        CLoadedLibrary library;
        const ConvertPresetFunction pfnConvert = library.Function();
        ASSERT_NE(pfnConvert, nullptr);
        const std::string strDestination = folder.Path("load" + std::to_string(nLoad) + ".vxd");
        const char* destinations[] = {strDestination.c_str()};
        EXPECT_EQ(pfnConvert(strSource.c_str(), destinations, 1, 0), PRESETCONV_WROTE_0x58);
    }
    EXPECT_TRUE(ReadBytes(folder.Path("load0.vxd")) == ReadBytes(folder.Path("load1.vxd")));
}

TEST(SharedLibraryTest, ACallerInCConverts) {
    CLoadedLibrary library;
    void* pLoaded = library.Symbol("ConvertPreset");
    ASSERT_NE(pLoaded, nullptr);
    CFolder folder;
    const std::string strSource = std::string(PRESETCONV_EXAMPLES) + "/" + ExampleNames().at(0);
    const std::string strDestination = folder.Path("from-c.vxc");
    EXPECT_EQ(ConvertFromC(pLoaded, strSource.c_str(), strDestination.c_str()),
              PRESETCONV_WROTE_0x5A);
    EXPECT_EQ(ConvertFromC(pLoaded, folder.Path("missing").c_str(), strDestination.c_str()),
              PRESETCONV_PRESET_ERROR);
}

// The application object and the test seam of the error report stay inside.
TEST(SharedLibraryTest, NothingButConvertPresetCanBeFound) {
    CLoadedLibrary library;
    // Shows that the library loaded and lookups work; otherwise the null results below would prove
    // nothing.
    EXPECT_NE(library.Symbol("ConvertPreset"), nullptr);
    // The second name is the mangled form of SetErrorReportSink taking a void (*)(const char*). If
    // that signature changes, this string must too, or the lookup finds nothing even when the
    // function is exported.
    for (const char* lpszName : {"theApp", "_Z18SetErrorReportSinkPFvPKcE"}) {
        EXPECT_EQ(library.Symbol(lpszName), nullptr) << lpszName;
    }
}
} // namespace
