// Loading a preset file: opening it (which reads and decodes every message), reading the preset
// and closing the file, for files from 1 KB to 64 MB. Time and peak memory must grow linearly
// with the file's size.
//
//   load_benchmark [--benchmark_filter=...]
//
// Counters: file_bytes, the size of the file loaded; peak_bytes, how far one load raises the
// process's peak resident memory, measured in a fresh process of its own (this program, started
// with --peak-of=FILE); peak_per_file_byte, their ratio.

#include "platform/File.h"
#include "preset/Preset.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using CQuarnFile = CSysExFile<CQuarnSysExMsg>;

constexpr int kMaxParams = 255;
constexpr int kMaxEntries = CPreset::kMaxListCount;
// Bytes of one module record with kMaxParams values of widths 0 to 4 in turn, and of one
// modifier record with kMaxParams links.
constexpr long kModuleRecordBytes = 5 + kMaxParams * 3;
constexpr long kModifierRecordBytes = 3 + kMaxParams * (2 + 2 * 3);
constexpr long kMinKilobytes = 1;
constexpr long kMaxKilobytes = 64 * 1024;

tagPARAM ParamOfWidth(int nSize) {
    static const int kValues[] = {0x55, 0xAA, 0xA55A, 0x5AA55A, -0x5AA55A5A};
    return {kValues[nSize], nSize};
}

// A preset whose file is about nPayloadBytes long: up to a third of them in modules, a third in
// modifiers (as far as the lists' limits allow), the rest in the blocks and the stored message.
void FillPreset(CPreset& preset, long nPayloadBytes) {
    preset.m_nProductId = 0x5A;
    preset.m_strName = "Benchmark";
    preset.m_nHeaderTail1 = CPreset::kHeaderTail1;
    const long nModules = std::min<long>(kMaxEntries, nPayloadBytes / 3 / kModuleRecordBytes);
    for (long i = 0; i < nModules; ++i) {
        CFxModule* pModule = new CFxModule;
        preset.m_modules.Add(pModule);
        pModule->m_nType = 0x14;
        pModule->m_nPosition = static_cast<BYTE>(i);
        pModule->m_nEffectId = 2101;
        for (int k = 0; k < kMaxParams; ++k) {
            pModule->m_params.Add(ParamOfWidth(k % 5));
        }
    }
    const long nModifiers = std::min<long>(kMaxEntries, nPayloadBytes / 3 / kModifierRecordBytes);
    for (long i = 0; i < nModifiers; ++i) {
        CModifier* pModifier = new CModifier(&preset);
        preset.m_modifiers.Add(pModifier);
        pModifier->m_nType = 130;
        for (int k = 0; k < kMaxParams; ++k) {
            tagPARAM_LINK link{static_cast<BYTE>(i), static_cast<BYTE>(k), ParamOfWidth(k % 5),
                               ParamOfWidth((k + 2) % 5)};
            pModifier->m_links.Add(link);
        }
    }
    const long nRest =
        nPayloadBytes - nModules * kModuleRecordBytes - nModifiers * kModifierRecordBytes;
    const int nEach = static_cast<int>(std::max(nRest, 0L) / (CPreset::kBlockCount + 1));
    CByteArray bytes;
    bytes.SetSize(nEach);
    for (int i = 0; i < nEach; ++i) {
        bytes[i] = static_cast<BYTE>(i * 37);
    }
    for (CKavloContainer& block : preset.m_blocks) {
        block.m_bytes.Copy(bytes);
    }
    // A read preset holds the stored message's payload alone.
    preset.m_storedMsg.SetHeader(0, 0x5A, CPreset::kStoredProcedure, nullptr, 0);
    preset.m_storedMsg.m_pBytes->Copy(bytes);
}

// A folder of its own for the files, removed at exit.
class CBenchFolder {
public:
    CBenchFolder() {
        char szTemplate[] = "/tmp/presetconv-bench-XXXXXX";
        if (::mkdtemp(szTemplate) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_path = szTemplate;
    }
    ~CBenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The file for a size, written once by the system's own writer.
const std::string& PresetFile(long nKilobytes) {
    static const CBenchFolder folder;
    static std::map<long, std::string> files;
    auto it = files.find(nKilobytes);
    if (it == files.end()) {
        const std::string strPath =
            (folder.Path() / (std::to_string(nKilobytes) + "k.vxc")).string();
        CPreset preset;
        // Packing adds one byte in eight.
        FillPreset(preset, nKilobytes * 1024 * 7 / 8);
        CQuarnFile file;
        if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            std::fprintf(stderr, "cannot create %s\n", strPath.c_str());
            std::exit(1);
        }
        preset.WriteSysEx(file);
        file.Close();
        it = files.emplace(nKilobytes, strPath).first;
    }
    return it->second;
}

void LoadPreset(const char* lpszPath) {
    CQuarnFile file;
    if (!file.Open(lpszPath, CFile::shareDenyNone)) {
        std::fprintf(stderr, "cannot open %s\n", lpszPath);
        std::exit(1);
    }
    CPreset preset;
    preset.ReadSysEx(file);
    file.Close();
    benchmark::DoNotOptimize(preset.m_modules.GetSize());
}

// The option that makes this program a child that loads one file and reports its peak.
constexpr const char kPeakOption[] = "--peak-of=";
const char* g_lpszProgram = nullptr;

// The peak resident memory of this process's own address space (VmHWM): unlike the
// resource usage's maximum, it starts afresh with the new program after an exec.
long MaxResidentBytes() {
    std::FILE* pStatus = std::fopen("/proc/self/status", "r");
    long nKilobytes = -1;
    char szLine[256];
    while (pStatus != nullptr && std::fgets(szLine, sizeof szLine, pStatus) != nullptr) {
        if (std::sscanf(szLine, "VmHWM: %ld kB", &nKilobytes) == 1) {
            break;
        }
    }
    if (pStatus != nullptr) {
        std::fclose(pStatus);
    }
    return nKilobytes * 1024L;
}

// How far one load raises the peak resident memory of a process of its own, started afresh so
// that it inherits no peak.
long PeakLoadBytes(const std::string& strPath) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string strOption = kPeakOption + strPath;
        ::execl(g_lpszProgram, g_lpszProgram, strOption.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char szAnswer[32] = {};
    const ssize_t nRead = ::read(fds[0], szAnswer, sizeof szAnswer - 1);
    ::close(fds[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    return nRead > 0 && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? std::atol(szAnswer) : -1;
}

void BM_LoadPreset(benchmark::State& state) {
    const std::string& strPath = PresetFile(state.range(0));
    const auto nFileBytes = static_cast<long>(std::filesystem::file_size(strPath));
    for (auto _ : state) {
        LoadPreset(strPath.c_str());
    }
    const long nPeak = PeakLoadBytes(strPath);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * nFileBytes);
    state.SetComplexityN(nFileBytes);
    state.counters["file_bytes"] = static_cast<double>(nFileBytes);
    state.counters["peak_bytes"] = static_cast<double>(nPeak);
    state.counters["peak_per_file_byte"] = static_cast<double>(nPeak) / nFileBytes;
}
BENCHMARK(BM_LoadPreset)
    ->RangeMultiplier(4)
    ->Range(kMinKilobytes, kMaxKilobytes)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
} // namespace

int main(int argc, char** argv) {
    g_lpszProgram = argv[0];
    if (argc == 2 && std::strncmp(argv[1], kPeakOption, sizeof kPeakOption - 1) == 0) {
        const long nBefore = MaxResidentBytes();
        LoadPreset(argv[1] + sizeof kPeakOption - 1);
        std::printf("%ld\n", MaxResidentBytes() - nBefore);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
