// Memory over many conversions and over many failed ones, as figures: the bytes that the C
// library's allocator holds in use (mallinfo2) and the process's peak resident memory,
//   - before and after converting variants of the examples, each to all four products;
//   - before and after a conversion run again and again with allocation 1, 2, 3 and so on
//     failing, until it no longer reaches the failing allocation.
// A leak shows as bytes in use that grow with the number of conversions. The allocator keeps
// blocks cached for reuse, which blurs the figure by some tens of kilobytes. Under a sanitizer,
// whose allocator mallinfo2 does not see, the figures stay at 0.
//
//   memory_figures [PRESETS]    (default 2000)

#include "GeneratedPresets.h"
#include "NativePresetConversionServer.h"
#include "platform/TestSeams.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr unsigned long kDefaultPresets = 2000;
// Conversions before the first figure, so that the allocator has settled.
constexpr unsigned long kSettling = 100;
const char* const kDestinationNames[] = {"copy.vxa", "copy.vxb", "copy.vxc", "copy.vxd"};

std::size_t BytesInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

long PeakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A folder of its own with a source and the four destinations, removed when the object goes.
class CScene {
public:
    CScene() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "memory-XXXXXX").string();
        if (::mkdtemp(strTemplate.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(EXIT_FAILURE);
        }
        m_folder = strTemplate;
        m_strSource = (m_folder / "source.syx").string();
        for (const char* lpszName : kDestinationNames) {
            m_paths.push_back((m_folder / lpszName).string());
        }
        for (const std::string& strPath : m_paths) {
            m_destinations.push_back(strPath.c_str());
        }
    }
    ~CScene() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void SetSource(const CPreset& preset) const { CGeneratedPresets::Save(preset, m_strSource); }
    int Convert() const {
        for (const std::string& strPath : m_paths) {
            std::filesystem::remove(strPath);
        }
        return ConvertPreset(m_strSource.c_str(), m_destinations.data(),
                             static_cast<int32_t>(m_destinations.size()), 0);
    }

private:
    std::filesystem::path m_folder;
    std::string m_strSource;
    std::vector<std::string> m_paths;
    std::vector<const char*> m_destinations;
};

void PrintFigures(const char* lpszWhat, std::size_t nBytesBefore, long nPeakBefore) {
    std::printf("%s: bytes in use %zu -> %zu (%+lld), peak %ld KB -> %ld KB\n", lpszWhat,
                nBytesBefore, BytesInUse(),
                static_cast<long long>(BytesInUse()) - static_cast<long long>(nBytesBefore),
                nPeakBefore, PeakKilobytes());
}
} // namespace

int main(int argc, char** argv) {
    const unsigned long nPresets = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : kDefaultPresets;
    const CScene scene;
    const int nExamples = static_cast<int>(CGeneratedPresets::ExampleFiles().size());

    std::size_t nBytesBefore = 0;
    long nPeakBefore = 0;
    for (unsigned long i = 0; i < kSettling + nPresets; ++i) {
        if (i == kSettling) {
            nBytesBefore = BytesInUse();
            nPeakBefore = PeakKilobytes();
        }
        CPreset preset;
        CGeneratedPresets::BuildVariant(static_cast<int>(i % nExamples),
                                        static_cast<std::uint32_t>(i), preset);
        scene.SetSource(preset);
        scene.Convert();
    }
    PrintFigures((std::to_string(nPresets) + " presets converted").c_str(), nBytesBefore,
                 nPeakBefore);

    CPreset preset;
    CGeneratedPresets::BuildVariant(0, 0, preset);
    scene.SetSource(preset);
    SetAllocationHook(1); // what the first failure sets up once, such as the room for reports
    scene.Convert();
    ClearAllocationHook();
    nBytesBefore = BytesInUse();
    nPeakBefore = PeakKilobytes();
    ULONGLONG nFailAt = 1;
    for (;; ++nFailAt) {
        SetAllocationHook(nFailAt);
        scene.Convert();
        const ULONGLONG nAllocations = GetAllocationCount();
        ClearAllocationHook();
        if (nAllocations < nFailAt) {
            break;
        }
    }
    PrintFigures((std::to_string(nFailAt - 1) + " failing allocations").c_str(), nBytesBefore,
                 nPeakBefore);
    return EXIT_SUCCESS;
}
