// The steps of a conversion, each for the small, the typical and the largest preset (see
// presetgen/GeneratedPresets.h): decoding and encoding the nine messages, loading the file, reading
// the preset from its messages, copying it, converting a copy, building its messages, writing its
// file, and the whole ConvertPreset per destination; a preset's bytes converted through the C API
// and through files with ConvertPreset. Besides: the system's own work for one preset of the
// batch that scripts/perf-batch.sh converts, in memory.
//
//   conversion_benchmark [--benchmark_filter=...]
//
// The files go to PRESETCONV_BENCH_DIR, or /dev/shm when there is one (memory, so that the
// figures are the system's own work and not the disk's), or /tmp. Counters: file_bytes, the
// preset's file size; per_destination, the time of ConvertPreset divided by the destinations
// it wrote.

#include "GeneratedPresets.h"

#include "NativePresetConversionServer.h"
#include "PresetConversionServerApp.h"
#include "platform/File.h"
#include "preset/Products.h"
#include "presetconv.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using CQuarnFile = CSysExFile<CQuarnSysExMsg>;
namespace fs = std::filesystem;

constexpr UINT kSourceOpenFlags = CFile::shareDenyNone;
constexpr UINT kDestinationOpenFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;

const char* ExtensionOf(int nProduct) {
    switch (nProduct) {
    case kProduct56:
        return ".vxa";
    case kProduct57:
        return ".vxb";
    case kProduct58:
        return ".vxd";
    default:
        return ".vxc";
    }
}

// A folder of its own for the files, removed at exit.
class CBenchFolder {
public:
    CBenchFolder() {
        const char* lpszBase = std::getenv("PRESETCONV_BENCH_DIR");
        std::string strTemplate = lpszBase != nullptr               ? lpszBase
                                  : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                    : "/tmp";
        strTemplate += "/presetconv-bench-XXXXXX";
        if (::mkdtemp(strTemplate.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_path = strTemplate;
    }
    ~CBenchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    std::string File(const std::string& strName) const { return (m_path / strName).string(); }

private:
    fs::path m_path;
};

const CBenchFolder& Folder() {
    static const CBenchFolder folder;
    return folder;
}

// A file's messages, each from its 0xF0 to its 0xF7.
std::vector<CByteArray> WireMessages(const std::vector<BYTE>& fileBytes) {
    std::vector<CByteArray> messages;
    CByteArray message;
    for (BYTE b : fileBytes) {
        message.Add(b);
        if (b == CSysExMsg::kEnd) {
            messages.push_back(message);
            message.RemoveAll();
        }
    }
    return messages;
}

// One benchmark preset, built once: the preset, its file and that file's messages.
struct tagSUBJECT {
    CPreset preset;
    std::string strFile;
    std::vector<BYTE> fileBytes;
    std::vector<CByteArray> wireMessages; // each from its 0xF0 to its 0xF7
    std::vector<int> targets;             // products a copy can be written for
};

const tagSUBJECT& Subject(int nSize) {
    static std::unique_ptr<tagSUBJECT> subjects[3];
    std::unique_ptr<tagSUBJECT>& pSubject = subjects[nSize];
    if (pSubject == nullptr) {
        pSubject = std::make_unique<tagSUBJECT>();
        const auto nKind = static_cast<CGeneratedPresets::Size>(nSize);
        CGeneratedPresets::Build(nKind, pSubject->preset);
        pSubject->strFile = Folder().File(std::string(CGeneratedPresets::SizeName(nKind)) + ".vxb");
        CGeneratedPresets::Save(pSubject->preset, pSubject->strFile);
        pSubject->fileBytes = CGeneratedPresets::FileBytes(pSubject->preset);
        pSubject->wireMessages = WireMessages(pSubject->fileBytes);
        pSubject->targets = CGeneratedPresets::WritableTargets(pSubject->preset);
    }
    return *pSubject;
}

void SetFileCounters(benchmark::State& state, const tagSUBJECT& subject) {
    const auto nBytes = static_cast<int64_t>(subject.fileBytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * nBytes);
    state.counters["file_bytes"] = static_cast<double>(nBytes);
    state.SetLabel(
        CGeneratedPresets::SizeName(static_cast<CGeneratedPresets::Size>(state.range(0))));
}

void BM_DecodeMessages(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const CByteArray& wire : subject.wireMessages) {
            CQuarnSysExMsg msg(wire);
            benchmark::DoNotOptimize(msg.m_pBytes);
        }
    }
    SetFileCounters(state, subject);
}

void BM_EncodeMessages(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    std::vector<std::unique_ptr<CQuarnSysExMsg>> decoded;
    for (const CByteArray& wire : subject.wireMessages) {
        decoded.push_back(std::make_unique<CQuarnSysExMsg>(wire));
    }
    for (auto _ : state) {
        for (const auto& pDecoded : decoded) {
            CQuarnSysExMsg msg;
            msg.SetHeader(pDecoded->m_nDeviceId, pDecoded->m_nProductId, pDecoded->m_nProcedureId,
                          nullptr, 0);
            msg.EncodeData(pDecoded->m_pBytes->GetData(), pDecoded->m_pBytes->GetSize());
            benchmark::DoNotOptimize(msg.m_pBytes);
        }
    }
    SetFileCounters(state, subject);
}

// Opening a file for reading loads it: every byte read and every message decoded.
void BM_LoadFile(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CQuarnFile file;
        file.Open(subject.strFile.c_str(), kSourceOpenFlags);
        benchmark::DoNotOptimize(file.m_messages.GetSize());
        file.Close();
    }
    SetFileCounters(state, subject);
}

void BM_ReadPreset(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    CQuarnFile file;
    file.Open(subject.strFile.c_str(), kSourceOpenFlags);
    for (auto _ : state) {
        file.m_nCurrent = 0;
        file.m_nPosition = 0;
        CPreset preset;
        preset.ReadSysEx(file);
        benchmark::DoNotOptimize(preset.m_modules.GetSize());
    }
    file.Close();
    SetFileCounters(state, subject);
}

void BM_CopyPreset(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CPreset copy(subject.preset);
        benchmark::DoNotOptimize(copy.m_modules.GetSize());
    }
    SetFileCounters(state, subject);
}

// A copy converted to a product, as the writer makes it; the copy alone is the benchmark above.
void BM_ConvertCopy(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    const int nProduct = static_cast<int>(state.range(1));
    for (auto _ : state) {
        CPreset copy(subject.preset);
        copy.Convert(nProduct);
        benchmark::DoNotOptimize(copy.m_modules.GetSize());
    }
    SetFileCounters(state, subject);
    state.SetLabel(std::string(CGeneratedPresets::SizeName(
                       static_cast<CGeneratedPresets::Size>(state.range(0)))) +
                   " to " + ExtensionOf(nProduct));
}

// The nine messages built and packed in memory, as Close does before it writes them.
void BM_BuildMessages(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    CQuarnFile file;
    file.Open("/dev/null", CFile::modeCreate | CFile::modeWrite);
    for (auto _ : state) {
        file.m_nCurrent = 0;
        file.m_nPosition = 0;
        subject.preset.WriteSysEx(file);
        file.CommitBuffer();
        benchmark::DoNotOptimize(file.m_messages.GetSize());
        file.DeleteMessages();
    }
    file.Abort();
    SetFileCounters(state, subject);
}

// The file written as the writer writes a destination: a temporary file renamed onto the path.
void BM_WriteFile(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    const std::string strPath = Folder().File("written.vxb");
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(strPath.c_str()); // a new file each time: replacing one also flushes the disk
        state.ResumeTiming();
        CQuarnFile file;
        file.Open(strPath.c_str(), kDestinationOpenFlags);
        subject.preset.WriteSysEx(file);
        file.Close();
    }
    SetFileCounters(state, subject);
}

// ConvertPreset from the preset's file to every product it can be written for; with the second
// argument 1 the destinations exist and are replaced, otherwise they are new each time.
void BM_ConvertPresetFile(benchmark::State& state) {
    const int nSize = static_cast<int>(state.range(0));
    const bool bReplace = state.range(1) != 0;
    const tagSUBJECT& subject = Subject(nSize);
    std::vector<std::string> paths;
    for (int nProduct : subject.targets) {
        paths.push_back(
            Folder().File(std::string("converted-") +
                          CGeneratedPresets::SizeName(static_cast<CGeneratedPresets::Size>(nSize)) +
                          ExtensionOf(nProduct)));
    }
    std::vector<const char*> destinations;
    for (const std::string& strPath : paths) {
        destinations.push_back(strPath.c_str());
    }
    const auto nCount = static_cast<int32_t>(destinations.size());
    for (auto _ : state) {
        if (!bReplace) {
            state.PauseTiming();
            for (const std::string& strPath : paths) {
                ::unlink(strPath.c_str());
            }
            state.ResumeTiming();
        }
        const int32_t nResult =
            ConvertPreset(subject.strFile.c_str(), destinations.data(), nCount, 0);
        if (nResult >= CPresetConversionServerApp::kResultFileError) {
            state.SkipWithError("ConvertPreset failed");
            break;
        }
    }
    SetFileCounters(state, subject);
    state.counters["destinations"] = nCount;
    state.counters["per_destination"] = benchmark::Counter(
        static_cast<double>(nCount),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(
        std::string(CGeneratedPresets::SizeName(static_cast<CGeneratedPresets::Size>(nSize))) +
        (bReplace ? ", replacing" : ", new files"));
}

// The system's own work for one preset of a batch (scripts/perf-batch.sh), in memory: its nine
// messages decoded, the preset read from them, and for each of the three other products a copy
// converted and its nine messages built and packed. The presets are the batch's, variants of
// the four examples in turn; kBatchVariants of them, taken one after another.
constexpr int kBatchVariants = 256;

struct tagBATCH_PRESET {
    std::vector<CByteArray> wireMessages;
    std::vector<int> targets;
};

const std::vector<tagBATCH_PRESET>& BatchPresets() {
    static const std::vector<tagBATCH_PRESET> presets = [] {
        std::vector<tagBATCH_PRESET> built(kBatchVariants);
        for (int n = 0; n < kBatchVariants; ++n) {
            CPreset variant;
            const int nExamples = static_cast<int>(CGeneratedPresets::ExampleFiles().size());
            CGeneratedPresets::BuildVariant(n % nExamples, static_cast<std::uint32_t>(n), variant);
            built[n].wireMessages = WireMessages(CGeneratedPresets::FileBytes(variant));
            built[n].targets = CGeneratedPresets::WritableTargets(variant);
        }
        return built;
    }();
    return presets;
}

void BM_BatchPresetInMemory(benchmark::State& state) {
    const std::vector<tagBATCH_PRESET>& presets = BatchPresets();
    CQuarnFile written;
    written.Open("/dev/null", CFile::modeCreate | CFile::modeWrite);
    std::size_t nNext = 0;
    for (auto _ : state) {
        const tagBATCH_PRESET& batchPreset = presets[nNext];
        nNext = (nNext + 1) % presets.size();
        CQuarnFile source;
        for (const CByteArray& wire : batchPreset.wireMessages) {
            source.m_messages.Add(new CQuarnSysExMsg(wire));
        }
        CPreset preset;
        preset.ReadSysEx(source);
        for (int nProduct : batchPreset.targets) {
            CPreset copy(preset);
            copy.Convert(nProduct);
            written.m_nCurrent = 0;
            written.m_nPosition = 0;
            copy.WriteSysEx(written);
            written.CommitBuffer();
            benchmark::DoNotOptimize(written.m_messages.GetSize());
            written.DeleteMessages();
        }
    }
    written.Abort();
    state.SetLabel("one preset of the batch, to the three other products");
}

// A program that holds a preset's bytes and wants its copy for the first other product it can
// be written for (0x56, for the typical preset): through the C API in memory (open, convert, free),
// and through files with ConvertPreset (the bytes written to a source file, converted, the copy
// read back). Counter: items_per_second, conversions per second.
void BM_ApiConvert(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    const int nProduct = subject.targets.front();
    for (auto _ : state) {
        presetconv_preset* pPreset = nullptr;
        std::uint8_t* pBytes = nullptr;
        std::size_t nBytes = 0;
        if (presetconv_open(subject.fileBytes.data(), subject.fileBytes.size(), "bench", &pPreset,
                            nullptr) != PRESETCONV_OK ||
            presetconv_convert(pPreset, nProduct, &pBytes, &nBytes, nullptr) != PRESETCONV_OK) {
            state.SkipWithError("the C API failed");
            break;
        }
        benchmark::DoNotOptimize(pBytes[nBytes - 1]);
        presetconv_free(pBytes);
        presetconv_free(pPreset);
    }
    state.SetItemsProcessed(state.iterations());
    SetFileCounters(state, subject);
}

void BM_BytesThroughFiles(benchmark::State& state) {
    const tagSUBJECT& subject = Subject(static_cast<int>(state.range(0)));
    const int nProduct = subject.targets.front();
    const std::string strSource = Folder().File("round-trip.syx");
    const std::string strCopy = Folder().File(std::string("round-trip") + ExtensionOf(nProduct));
    const char* destinations[] = {strCopy.c_str()};
    std::vector<char> copy(subject.fileBytes.size() * 2);
    for (auto _ : state) {
        std::FILE* pSource = std::fopen(strSource.c_str(), "wb");
        std::fwrite(subject.fileBytes.data(), 1, subject.fileBytes.size(), pSource);
        std::fclose(pSource);
        if (ConvertPreset(strSource.c_str(), destinations, 1, 0) == 0) {
            state.SkipWithError("ConvertPreset wrote nothing");
            break;
        }
        std::FILE* pCopy = std::fopen(strCopy.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(copy.data(), 1, copy.size(), pCopy));
        std::fclose(pCopy);
    }
    state.SetItemsProcessed(state.iterations());
    SetFileCounters(state, subject);
}

void EachSize(benchmark::internal::Benchmark* pBenchmark) {
    for (int nSize = CGeneratedPresets::kSmall; nSize <= CGeneratedPresets::kLargest; ++nSize) {
        pBenchmark->Arg(nSize);
    }
}

// Each size to every other product; the largest preset's copy for 0x5A is converted though it
// could not be written.
void EachSizeAndTarget(benchmark::internal::Benchmark* pBenchmark) {
    for (int nSize = CGeneratedPresets::kSmall; nSize <= CGeneratedPresets::kLargest; ++nSize) {
        for (int nProduct : {kProduct56, kProduct58, kProduct5A}) {
            pBenchmark->Args({nSize, nProduct});
        }
    }
}

void EachSizeNewAndReplacing(benchmark::internal::Benchmark* pBenchmark) {
    for (int nSize = CGeneratedPresets::kSmall; nSize <= CGeneratedPresets::kLargest; ++nSize) {
        pBenchmark->Args({nSize, 0});
        pBenchmark->Args({nSize, 1});
    }
}

BENCHMARK(BM_DecodeMessages)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeMessages)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFile)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPreset)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPreset)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertCopy)->Apply(EachSizeAndTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMessages)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteFile)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchPresetInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertPresetFile)->Apply(EachSizeNewAndReplacing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApiConvert)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BytesThroughFiles)->Apply(EachSize)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
