#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
const char kMemoryFolder[] = "/dev/shm";

[[noreturn]] void Fail(const std::string& strWhat) {
    std::fprintf(stderr, "scratch folder: %s\n", strWhat.c_str());
    std::abort();
}
} // namespace

CScratchFolder::CScratchFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory(kMemoryFolder, ec)
                                           ? std::filesystem::path(kMemoryFolder)
                                           : std::filesystem::temp_directory_path();
    std::string strTemplate = (base / "fuzzing-presetconv-XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr) {
        Fail("cannot make a folder under " + base.string());
    }
    m_strPath = strTemplate;
}

CScratchFolder::~CScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

std::string CScratchFolder::Path(const char* lpszName) const {
    return m_strPath + "/" + lpszName;
}

bool CScratchFolder::IsThere() const {
    std::error_code ec;
    return std::filesystem::is_directory(m_strPath, ec);
}

std::set<std::string> CScratchFolder::Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_strPath)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void CScratchFolder::Remake() const {
    std::error_code ec;
    std::filesystem::create_directories(m_strPath, ec);
}

void CScratchFolder::Clear() const {
    Remake();
    for (const auto& entry : std::filesystem::directory_iterator(m_strPath)) {
        std::filesystem::remove_all(entry.path());
    }
}

void CScratchFolder::WriteFile(const char* lpszName,
                               const std::vector<unsigned char>& bytes) const {
    Remake();
    std::ofstream out(Path(lpszName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + Path(lpszName));
    }
}

std::vector<unsigned char> CScratchFolder::ReadFile(const char* lpszName) const {
    std::ifstream in(Path(lpszName), std::ios::binary);
    if (!in) {
        Fail("cannot read " + Path(lpszName));
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}
