/*
 * Exercises CFile against real files in temporary folders: plain reading and writing, failed
 * opens, and replacement, where new content takes the place of the old only when the file is
 * closed. The replacement tests open with kReplace, write, then close, abort or destroy the file,
 * and afterwards compare both the bytes and the folder listing, which would show a leftover
 * temporary file. Counters of system calls show that small reads and writes are gathered.
 */
#include "platform/File.h"
#include "platform/PathStatus.h"
#include "platform/TestSeams.h"
#include "support/PresetBuilder.h"
#include "support/RaisedFailure.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
namespace fs = std::filesystem;

// With osReplaceAtomically the path keeps its old state until the file is closed; Abort drops the
// new content instead.
constexpr UINT kReplace = CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;

// The second term keeps the content from repeating every 256 bytes. Byte 0 is 0, byte 256 is 1 and
// byte 65536 is 5 (65536 / 251 = 261, cut to a BYTE), so a block read twice or put in the wrong
// place shows up.
Bytes Pattern(std::size_t nSize) {
    Bytes bytes(nSize);
    for (std::size_t i = 0; i < nSize; ++i) {
        bytes[i] = static_cast<BYTE>(i * 7 + i / 251);
    }
    return bytes;
}

std::vector<std::string> Listing(const CTempDir& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so they are sorted before being
    // compared with a list.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteAll(CFile& file, const Bytes& bytes) {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Whatever the pieces asked for, the bytes come out whole and in order.
TEST(FileTest, ReadsWholeFilesInAnyPieces) {
    // Empty, a single byte, one below, at and above 65536, and a large size that is no round
    // number.
    const std::size_t kSizes[] = {0, 1, 65535, 65536, 65537, 16 * 1024 * 1024 + 3};
    for (std::size_t nSize : kSizes) {
        SCOPED_TRACE(::testing::Message() << nSize << " bytes");
        CTempDir dir;
        const Bytes content = Pattern(nSize);
        WriteFileBytes(dir.Path("in.bin"), content);
        // 4093 does not divide 65536: sixteen pieces end at 65488, so the next one straddles that
        // offset.
        for (UINT nPiece : {1u, 4093u, 1u << 20}) {
            CFile file;
            ASSERT_TRUE(file.Open(dir.Path("in.bin").c_str(), CFile::modeRead));
            // The last call asks for a full piece although no bytes are left, so the buffer keeps
            // room for one more piece behind the content.
            Bytes read(nSize + nPiece);
            std::size_t nDone = 0;
            UINT nGot = 0;
            // A piece may come back short; only 0 means the end of the file.
            while ((nGot = file.Read(read.data() + nDone, nPiece)) > 0) {
                nDone += nGot;
            }
            read.resize(nDone);
            EXPECT_EQ(nDone, nSize) << "pieces of " << nPiece;
            EXPECT_TRUE(content == read) << "pieces of " << nPiece;
            EXPECT_EQ(file.Read(read.data(), 1), 0u);
            file.Close();
        }
    }
}

// Reading byte by byte must not cost a system call per byte, nor writing one per write.
TEST(FileTest, ReadsAndWritesInFewSystemCalls) {
    CTempDir dir;
    const Bytes content = Pattern(300000);
    WriteFileBytes(dir.Path("in.bin"), content);
    CFile in;
    ASSERT_TRUE(in.Open(dir.Path("in.bin").c_str(), CFile::modeRead));
    // The count runs on for the whole process, so the test takes the difference.
    const ULONGLONG nReadsBefore = GetOsCallCount(kOsRead);
    BYTE nByte = 0;
    while (in.Read(&nByte, 1) == 1) {
    }
    // 300000 reads of one byte, and the one that finds the end, may cost two system reads
    // together.
    EXPECT_LE(GetOsCallCount(kOsRead) - nReadsBefore, 2u);
    in.Close();

    CFile out;
    ASSERT_TRUE(out.Open(dir.Path("out.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
    const ULONGLONG nWritesBefore = GetOsCallCount(kOsWrite);
    for (BYTE b : content) {
        out.Write(&b, 1);
    }
    // Close comes before the count is taken, because it hands over what is still held in the
    // buffer.
    out.Close();
    EXPECT_EQ(GetOsCallCount(kOsWrite) - nWritesBefore, 1u);
    EXPECT_TRUE(content == ReadFileBytes(dir.Path("out.bin")));
}

// One way for Open to fail: the path, the flags, and both forms in which the failure is recorded,
// CFileException's own cause and the system's error number.
struct tagOPEN_FAILURE {
    const char* lpszName;
    const char*
        lpszPath; // inside the test folder, which holds the file "file" and the folder "dir"
    UINT nOpenFlags;
    int nCause;
    LONG lOsError;
};

TEST(FileTest, OpenFailuresFillTheFileError) {
    const tagOPEN_FAILURE kCases[] = {
        {"missing file", "missing", CFile::modeRead, CFileException::fileNotFound, ENOENT},
        {"missing folder", "none/new", CFile::modeCreate | CFile::modeWrite,
         CFileException::fileNotFound, ENOENT},
        {"folder for reading", "dir", CFile::modeRead, CFileException::badPath, EISDIR},
        {"file as a folder", "file/new", CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath, ENOTDIR},
        {"replacing a folder", "dir", kReplace, CFileException::badPath, EISDIR},
        {"replacing in a missing folder", "none/new", kReplace, CFileException::fileNotFound,
         ENOENT},
    };
    for (const tagOPEN_FAILURE& c : kCases) {
        SCOPED_TRACE(c.lpszName);
        // Each case gets a new folder, so whatever one failed open left behind cannot affect the
        // next.
        CTempDir dir;
        WriteFileBytes(dir.Path("file"), {0x01});
        fs::create_directory(dir.Path("dir"));
        const std::string strPath = dir.Path(c.lpszPath);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(strPath.c_str(), c.nOpenFlags, &error));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_cause, c.nCause);
        EXPECT_EQ(error.m_lOsError, c.lOsError);
        EXPECT_EQ(error.m_strFileName, strPath.c_str());
        // A failed open creates nothing, neither the file asked for nor a temporary one.
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"dir", "file"}));
    }
}

TEST(FileTest, ClosedFileRefusesReadsAndWrites) {
    CFile file;
    BYTE nByte = 0;
    const tagRAISED kInvalidFile{"CFileException", CFileException::invalidFile};
    EXPECT_EQ(Raised([&] { file.Read(&nByte, 1); }), kInvalidFile);
    EXPECT_EQ(Raised([&] { file.Write(&nByte, 1); }), kInvalidFile);
    // A null path is an error of the caller, so it is raised as an argument error instead of being
    // returned as FALSE.
    EXPECT_EQ(Raised([&] { file.Open(nullptr, CFile::modeRead); }),
              (tagRAISED{"CInvalidArgException", -1}));
}

TEST(FileTest, ReplacementAppearsOnlyOnClose) {
    CTempDir dir;
    const std::string strPath = dir.Path("new.syx");
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), kReplace));
    WriteAll(file, {0x01, 0x02});
    // Flush hands the bytes over but does not complete the replacement; the path must stay absent
    // until Close.
    file.Flush();
    EXPECT_FALSE(fs::exists(strPath));
    // The file goes by the path it was opened with, even while nothing exists there yet.
    EXPECT_EQ(file.GetFilePath(), strPath.c_str());
    file.Close();
    EXPECT_TRUE(SameBytes({0x01, 0x02}, ReadFileBytes(strPath)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"new.syx"}));
}

TEST(FileTest, AbortedReplacementLeavesTheFileAsItWas) {
    CTempDir dir;
    const std::string strExisting = dir.Path("old.syx");
    WriteFileBytes(strExisting, {0xAA, 0xBB, 0xCC});
    {
        // The block ends before the checks, so both destructors have run as well. Destroying an
        // open replacement completes it, so an aborted one must no longer count as open.
        CFile file;
        ASSERT_TRUE(file.Open(strExisting.c_str(), kReplace));
        WriteAll(file, {0x01});
        file.Flush();
        file.Abort();
        EXPECT_FALSE(file.IsOpen());
        // The same with nothing at the path beforehand: the abort must not leave a new file there.
        CFile created;
        ASSERT_TRUE(created.Open(dir.Path("new.syx").c_str(), kReplace));
        WriteAll(created, {0x02});
        created.Abort();
    }
    EXPECT_TRUE(SameBytes({0xAA, 0xBB, 0xCC}, ReadFileBytes(strExisting)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"old.syx"}));
}

TEST(FileTest, ReplacementKeepsThePermissionBits) {
    CTempDir dir;
    const std::string strPath = dir.Path("kept.syx");
    WriteFileBytes(strPath, {0xAA});
    // Three different modes, so a replacement created with any fixed mode would fail at least one
    // round.
    for (fs::perms perms : {fs::perms(0640), fs::perms(0604), fs::perms(0755)}) {
        fs::permissions(strPath, perms);
        CFile file;
        ASSERT_TRUE(file.Open(strPath.c_str(), kReplace));
        WriteAll(file, {0x01});
        file.Close();
        EXPECT_EQ(fs::status(strPath).permissions(), perms);
        EXPECT_TRUE(SameBytes({0x01}, ReadFileBytes(strPath)));
    }
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"kept.syx"}));
}

// The link stays a link; the file it points at gets the new content.
TEST(FileTest, ReplacingThroughALinkReplacesItsTarget) {
    CTempDir dir;
    fs::create_directory(dir.Path("sub"));
    const std::string strTarget = dir.Path("sub/target.syx");
    WriteFileBytes(strTarget, {0xAA});
    // A relative link target is resolved from the folder that holds the link, not from the working
    // folder. Opening link2.syx therefore takes two steps, over link.syx to sub/target.syx.
    fs::create_symlink("sub/target.syx", dir.Path("link.syx"));
    fs::create_symlink("link.syx", dir.Path("link2.syx"));
    CFile file;
    ASSERT_TRUE(file.Open(dir.Path("link2.syx").c_str(), kReplace));
    WriteAll(file, {0x01, 0x02});
    file.Close();
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.syx")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("link2.syx")));
    EXPECT_TRUE(SameBytes({0x01, 0x02}, ReadFileBytes(strTarget)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"link.syx", "link2.syx", "sub"}));
    EXPECT_EQ(fs::directory_iterator(dir.Path("sub"))->path().filename(), "target.syx");
}

// Destroying an open replacement completes it, as Close does.
TEST(FileTest, DestroyedReplacementIsClosed) {
    CTempDir dir;
    {
        CFile file;
        ASSERT_TRUE(file.Open(dir.Path("new.syx").c_str(), kReplace));
        WriteAll(file, {0x07});
    }
    EXPECT_TRUE(SameBytes({0x07}, ReadFileBytes(dir.Path("new.syx"))));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"new.syx"}));
}

TEST(FileTest, IdentityNamesTheFileHoweverItIsReached) {
    CTempDir dir;
    WriteFileBytes(dir.Path("a.syx"), {0x01});
    // The content equals that of a.syx, so only identity, not the bytes, can tell the two apart.
    WriteFileBytes(dir.Path("b.syx"), {0x01});
    fs::create_symlink("a.syx", dir.Path("link.syx"));
    CFile file;
    // Opened through the link, the file must have the identity of a.syx, the file the link leads
    // to.
    ASSERT_TRUE(file.Open(dir.Path("link.syx").c_str(), CFile::modeRead));
    CPathStatus a;
    CPathStatus b;
    CPathStatus viaDots;
    CPathStatus missing;
    CFile::GetStatus(dir.Path("a.syx").c_str(), a);
    CFile::GetStatus(dir.Path("b.syx").c_str(), b);
    CFile::GetStatus((dir.Path() + "/./a.syx").c_str(), viaDots);
    CFile::GetStatus(dir.Path("missing").c_str(), missing);
    EXPECT_TRUE(a.Names(file.GetIdentity()));
    EXPECT_TRUE(viaDots.Names(file.GetIdentity()));
    EXPECT_FALSE(b.Names(file.GetIdentity()));
    EXPECT_FALSE(missing.m_bExists);
    // A path without a file names nothing, not even an identity that was never filled in; two
    // empty values must not pass for the same file.
    EXPECT_FALSE(missing.Names(CFileIdentity()));
}
} // namespace
