// The functions the page calls. Each answer stays valid until the next call.
#include "WebConverter.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;

// The folder a file of that path goes into, made as needed.
void MakeFolderOf(const char* lpszPath) {
    std::error_code error;
    const std::filesystem::path path(lpszPath);
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
}

const char* Give(std::string strAnswer) {
    static std::string strLast;
    strLast = std::move(strAnswer);
    return strLast.c_str();
}
} // namespace

extern "C" {
// Makes the folders the page keeps its presets in, and enters the first: texts then name a
// preset by the path the page gives it. Returns 0, or 1 when they cannot be made.
EMSCRIPTEN_KEEPALIVE int web_start(const char* lpszInputs, const char* lpszOutputs) {
    std::error_code error;
    std::filesystem::create_directories(lpszInputs, error);
    std::filesystem::create_directories(lpszOutputs, error);
    std::filesystem::current_path(lpszInputs, error);
    return error ? 1 : 0;
}

// Puts a file of the page into the file system, its folder made as needed. Returns 0, or 1
// when it cannot be written.
EMSCRIPTEN_KEEPALIVE int web_put_file(const char* lpszPath, const std::uint8_t* pData,
                                      std::size_t nSize) {
    MakeFolderOf(lpszPath);
    // The file system in WebAssembly keeps a file's old length when it is opened to be written
    // again, so a shorter preset would keep the longer one's tail: the old file goes first.
    std::remove(lpszPath);
    CWebConverter::Forget(lpszPath);
    std::FILE* pFile = std::fopen(lpszPath, "wb");
    if (pFile == nullptr) {
        return 1;
    }
    const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
    return std::fclose(pFile) == 0 && bWritten ? 0 : 1;
}

// Takes a file out of the file system: its bytes, valid until the next call, their count in
// *pnSize; the file is removed.
EMSCRIPTEN_KEEPALIVE const char* web_take_file(const char* lpszPath, std::size_t* pnSize) {
    static std::vector<char> bytes;
    bytes.clear();
    if (std::FILE* pFile = std::fopen(lpszPath, "rb")) {
        char chunk[kChunkSize];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pFile)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        std::fclose(pFile);
    }
    std::remove(lpszPath);
    *pnSize = bytes.size();
    return bytes.data();
}

EMSCRIPTEN_KEEPALIVE const char* web_products() {
    return Give(CWebConverter::Products());
}

EMSCRIPTEN_KEEPALIVE const char* web_version() {
    return Give(CWebConverter::Version());
}

EMSCRIPTEN_KEEPALIVE void web_plan_clear() {
    CWebConverter::PlanClear();
}

EMSCRIPTEN_KEEPALIVE void web_plan_add(const char* lpszSource, const char* lpszTargets) {
    CWebConverter::PlanAdd(lpszSource, lpszTargets);
}

EMSCRIPTEN_KEEPALIVE const char* web_plan() {
    return Give(CWebConverter::Plan());
}

// The output's folder is made first, as the tool makes its output folder.
EMSCRIPTEN_KEEPALIVE const char* web_write(const char* lpszSource, int nProduct,
                                           const char* lpszDestination) {
    MakeFolderOf(lpszDestination);
    return Give(CWebConverter::Write(lpszSource, nProduct, lpszDestination));
}

EMSCRIPTEN_KEEPALIVE const char* web_describe(const char* lpszSource) {
    return Give(CWebConverter::Describe(lpszSource));
}

EMSCRIPTEN_KEEPALIVE const char* web_explain(const char* lpszSource, int nProduct) {
    return Give(CWebConverter::Explain(lpszSource, nProduct));
}

EMSCRIPTEN_KEEPALIVE const char* web_list_files(const char* lpszFolder) {
    return Give(CWebConverter::ListFiles(lpszFolder));
}
}
