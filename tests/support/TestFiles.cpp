/*
 * Gives tests scratch folders, whole-file reading and writing, and readable comparisons of byte
 * strings. A folder is claimed when its object is built and emptied and removed when it goes, so
 * paths taken from it hold only while the object lives. File errors in the read and write helpers
 * become non-fatal test failures and the test goes on, while folder listing and clean-up swallow
 * theirs.
 */
#include "support/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <random>
#include <sstream>

namespace {
constexpr std::size_t kDumpRow = 16;
} // namespace

// ---- Files -------------------------------------------------------------------------------------

CTempDir::CTempDir(const std::string& strBase) {
    // Names the folder after the running test, as in "presetconv-Suite-Name-" plus a random
    // number; outside a test there is no test info and the bare prefix is used.
    std::string strPrefix = "presetconv-";
    if (const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info()) {
        strPrefix += std::string(pInfo->test_suite_name()) + "-" + pInfo->name() + "-";
    }
    for (char& c : strPrefix) {
        if (c == '/') {
            c = '_'; // parameterised tests have slashes in their names
        }
    }
    const std::filesystem::path base =
        strBase.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(strBase);
    std::random_device device;
    for (;;) {
        const std::filesystem::path path = base / (strPrefix + std::to_string(device()));
        // False means the name is already taken, so another number is tried; creating is itself
        // the claim, which keeps parallel runs apart. Other errors, such as a missing base folder,
        // throw and end the loop.
        if (std::filesystem::create_directory(path)) {
            m_strPath = path.string();
            return;
        }
    }
}

CTempDir::~CTempDir() {
    // Windows removes no read-only file; elsewhere a folder without write permission keeps what
    // it holds.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(m_strPath, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ecEntry;
        // Changing permissions follows links, so a link is skipped lest its target outside the
        // folder be changed.
        if (!it->is_symlink(ecEntry)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ecEntry);
        }
    }
    std::filesystem::remove_all(m_strPath, ec);
}

std::string CTempDir::Path(const char* lpszName) const {
    return (std::filesystem::path(m_strPath) / lpszName).string();
}

void WriteFileBytes(const std::string& strPath, const Bytes& bytes) {
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        ADD_FAILURE() << "cannot write " << strPath;
    }
}

Bytes ReadFileBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << strPath;
        return {};
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FolderEntries(const std::string& strFolder) {
    std::set<std::string> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(strFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        entries.insert(it->path().filename().string());
    }
    return entries;
}

bool PathExists(const std::string& strPath) {
    std::error_code ec;
    // Only a definite "not found" gives false; a status that fails for another reason counts as
    // existing.
    return std::filesystem::symlink_status(strPath, ec).type() !=
           std::filesystem::file_type::not_found;
}

// ---- Comparisons -------------------------------------------------------------------------------

std::string HexDump(const Bytes& bytes) {
    std::ostringstream os;
    if (bytes.empty()) {
        os << "    (no bytes)\n";
    }
    for (std::size_t i = 0; i < bytes.size(); i += kDumpRow) {
        os << "    " << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << i << ":";
        // The last row may be short: 17 bytes give rows 000000 and 000010, the second with one
        // byte. The cast to int makes the stream print a number instead of a character.
        for (std::size_t k = i; k < std::min(i + kDumpRow, bytes.size()); ++k) {
            os << " " << std::setw(2) << std::setfill('0') << int(bytes[k]);
        }
        os << "\n";
    }
    return os.str();
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual) {
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    // Passing both ends stops the search at the shorter string: for 01 02 against 01 02 03 the
    // offset reported is 2.
    const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << (diff.first - expected.begin()) << " (expected "
           << expected.size() << " bytes, got " << actual.size() << ")\nexpected:\n"
           << HexDump(expected) << "actual:\n"
           << HexDump(actual);
}
