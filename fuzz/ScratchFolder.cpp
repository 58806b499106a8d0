/*
 * Keeps a temporary directory usable through a long run in which something outside may delete it.
 * Clear and WriteFile make the folder again first, while Entries and ReadFile take it as they find
 * it. A caller that must tell a removed folder from a wrong result therefore asks IsThere before
 * it reads.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
const char kMemoryFolder[] = "/dev/shm";

std::string BaseFolder() {
    std::error_code ec;
    // The error_code form answers false for a missing path instead of throwing.
    return std::filesystem::is_directory(kMemoryFolder, ec) ? kMemoryFolder : std::string();
}

[[noreturn]] void Fail(const std::string& strWhat) {
    std::fprintf(stderr, "scratch folder: %s\n", strWhat.c_str());
    std::abort();
}
} // namespace

CScratchFolder::CScratchFolder() : m_dir(BaseFolder()) {}

std::string CScratchFolder::Path(const char* lpszName) const {
    return m_dir.Path(lpszName);
}

bool CScratchFolder::IsThere() const {
    std::error_code ec;
    return std::filesystem::is_directory(m_dir.Path(), ec);
}

std::set<std::string> CScratchFolder::Entries() const {
    return FolderEntries(m_dir.Path());
}

void CScratchFolder::Remake() const {
    std::error_code ec;
    // Does nothing when the folder exists. An error is ignored here because the listing or write
    // that follows fails by itself.
    std::filesystem::create_directories(m_dir.Path(), ec);
}

void CScratchFolder::Clear() const {
    Remake();
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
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
    // Stream-buffer iterators skip no whitespace, so every byte of the file is returned.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}
