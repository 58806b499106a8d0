// A destination appears whole in one step or not at all: an existing one keeps its permission
// bits when replaced, and its content and bits when anything fails; no temporary file stays.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"
#include "support/FailingCalls.h"
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const Bytes kOldContent(4096, 0xAA); // longer than any converted copy
constexpr unsigned kOldMode = 0640;

// The mode is set by a chmod after the write because a newly created file has its bits cut by the
// file-creation mask: under 022, a file asked for as 0666 would come out as 0644.
void MakeExisting(const std::string& strPath, unsigned nMode) {
    WriteFileBytes(strPath, kOldContent);
    ASSERT_EQ(::chmod(strPath.c_str(), nMode), 0);
}

// The user's file-creation mask, set while the object lives.
class CUmask {
public:
    // The mask belongs to the whole process, and umask() returns the previous one while setting
    // the new, so one call both saves and replaces it.
    explicit CUmask(mode_t nMask) : m_nSaved(::umask(nMask)) {}
    ~CUmask() { ::umask(m_nSaved); }
    // A copy would put the saved mask back a second time, at the end of its own life, so copying
    // is ruled out.
    CUmask(const CUmask&) = delete;
    CUmask& operator=(const CUmask&) = delete;

private:
    mode_t m_nSaved;
};

TEST(AtomicWriteTest, AnExistingDestinationIsReplacedWholeAndKeepsItsBits) {
    // 0666 is the telling value: a common mask such as 022 takes write bits from any new file, so
    // a replacement keeps these bits only if they are carried over from the old file.
    for (unsigned nMode : {0600u, 0640u, 0604u, 0666u, 0755u}) {
        SCOPED_TRACE(nMode);
        CTempDir dir;
        const std::string strSource = ExampleSource(dir);
        const std::string strDestination = dir.Path("out.vxb");
        MakeExisting(strDestination, nMode);
        struct stat before {};
        ASSERT_EQ(::stat(strDestination.c_str(), &before), 0);
        // A reader of the old file keeps reading the old file.
        const int fdReader = ::open(strDestination.c_str(), O_RDONLY);
        ASSERT_GE(fdReader, 0);

        // Both destinations come from one call. The fresh one had no earlier content, so it serves
        // as the reference for what the replaced one must hold.
        EXPECT_EQ(Convert(strSource, {strDestination, dir.Path("fresh.vxb")}),
                  PRESETCONV_WROTE_0x57);

        EXPECT_TRUE(SameBytes(ReadFileBytes(dir.Path("fresh.vxb")), ReadFileBytes(strDestination)));
        EXPECT_EQ(PermissionBits(strDestination), nMode);
        struct stat after {};
        ASSERT_EQ(::stat(strDestination.c_str(), &after), 0);
        // The open descriptor keeps the old file alive, so its inode number cannot be reused
        // meanwhile. A different number therefore proves that a new file took the name, rather
        // than the old one being rewritten in place.
        EXPECT_NE(after.st_ino, before.st_ino);
        // One byte more than the old content leaves room for a surplus: pread returns exactly 4096
        // only if the old file has neither shrunk nor grown.
        Bytes old(kOldContent.size() + 1);
        EXPECT_EQ(::pread(fdReader, old.data(), old.size(), 0),
                  static_cast<ssize_t>(kOldContent.size()));
        old.resize(kOldContent.size());
        EXPECT_TRUE(SameBytes(kOldContent, old));
        ::close(fdReader);
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::set<std::string>{"source.vxa", "out.vxb", "fresh.vxb"}));
    }
}

TEST(AtomicWriteTest, ANewDestinationGetsTheUsualBits) {
    for (mode_t nMask : {022u, 077u, 027u}) {
        SCOPED_TRACE(nMask);
        CTempDir dir;
        const std::string strSource = ExampleSource(dir);
        // Set only after the folder and the source exist, so the mask bears on the conversion
        // alone. Being declared last, it is also restored before the folder object is destroyed.
        CUmask umask(nMask);
        EXPECT_EQ(Convert(strSource, {dir.Path("out.vxc")}), PRESETCONV_WROTE_0x5A);
        // For example, mask 022 gives 0644, 077 gives 0600 and 027 gives 0640.
        EXPECT_EQ(PermissionBits(dir.Path("out.vxc")), 0666u & ~nMask);
    }
}

TEST(AtomicWriteTest, ALinkedDestinationReplacesTheFileItNames) {
    CTempDir dir;
    const std::string strSource = ExampleSource(dir);
    ASSERT_EQ(::mkdir(dir.Path("real").c_str(), 0755), 0);
    MakeExisting(dir.Path("real/target"), kOldMode);
    // The link's text is relative, and the system resolves it from the folder that holds the link,
    // not from the working directory.
    ASSERT_EQ(::symlink("real/target", dir.Path("link.vxd").c_str()), 0);

    EXPECT_EQ(Convert(strSource, {dir.Path("link.vxd"), dir.Path("fresh.vxd")}),
              PRESETCONV_WROTE_0x58);

    // lstat looks at the link itself, where stat would follow it and report the target. A
    // conversion that replaced the link with a regular file would fail the S_ISLNK check.
    struct stat link {};
    ASSERT_EQ(::lstat(dir.Path("link.vxd").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_TRUE(
        SameBytes(ReadFileBytes(dir.Path("fresh.vxd")), ReadFileBytes(dir.Path("real/target"))));
    EXPECT_EQ(PermissionBits(dir.Path("real/target")), kOldMode);
    // The target's own folder is checked for leftovers too, since a temporary file made beside the
    // target would not show up beside the link.
    EXPECT_EQ(FolderEntries(dir.Path("real")), std::set<std::string>{"target"});
}

// The largest file this process may write, lowered while the object lives; writing past it
// fails with the system's "file too large" instead of a signal.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes) {
        // By default SIGXFSZ ends the process, so it is ignored before the limit drops. With the
        // signal ignored, an oversized write returns the error EFBIG.
        m_pfnSaved = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        // Only the soft limit is lowered. A process may raise that again up to its hard limit
        // without privileges, which the destructor relies on.
        lowered.rlim_cur = nBytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the constructor in reverse: the limit goes back up first, so no write can meet the
    // low limit with the signal's old handling in force.
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_pfnSaved);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_pfnSaved)(int);
};

struct KeptCase {
    const char* lpszName;
    // Writes the source into the folder and returns it; the destination is dir/out.vxd.
    std::string (*pfnSource)(const CTempDir& dir);
    // Where the failure comes from, around the call.
    enum Cause { kInPreset, kFileSizeLimit, kFolderReadOnly } nCause;
    // The report's text; PATH stands for the destination path.
    const char* lpszReport;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.lpszName;
}

// Builds a source that can be written but not converted. A count of 0 damages a block, while a
// positive count adds a type-0x14 module with that many parameters.
std::string BlockedSource(const CTempDir& dir, int nModuleParams) {
    CPresetSpec spec = BlockedPreset();
    if (nModuleParams > 0) {
        spec.AddModule({0x14, 0, 100, std::vector<tagPARAM>(nModuleParams, tagPARAM{1, 0})});
    } else {
        spec.m_blocks[2] = {1, 2, 3, 4}; // too short for the block byte a conversion sets
    }
    const std::string strPath = dir.Path("source.vxa");
    WriteFileBytes(strPath, EncodePreset(spec));
    return strPath;
}

const KeptCase kKeptCases[] = {
    {"ConversionFails", [](const CTempDir& dir) { return BlockedSource(dir, 0); },
     KeptCase::kInPreset, "An invalid argument was encountered"},
    // A module of 255 parameters gains two on 0x58: too many to write.
    {"BuildingTheMessagesFails", [](const CTempDir& dir) { return BlockedSource(dir, 255); },
     KeptCase::kInPreset, "The preset contains an invalid count"},
    {"WritingToDiskFails", ExampleSource, KeptCase::kFileSizeLimit,
     "The disk is full while writing \"PATH\": File too large"},
    {"FolderReadOnly", ExampleSource, KeptCase::kFolderReadOnly,
     "Access was denied to \"PATH\": Permission denied"},
};

class AtomicWriteFailureTest : public ::testing::TestWithParam<KeptCase> {};

// A plain function rather than a test body, so that it can be called directly or handed to
// RunUnprivileged. It runs each cause twice, with and without a file already at the destination.
void LeavesTheDestinationAsItWas(const KeptCase& c) {
    for (bool bExisting : {true, false}) {
        SCOPED_TRACE(bExisting ? "existing destination" : "new destination");
        CTempDir dir;
        const std::string strSource = c.pfnSource(dir);
        const std::string strDestination = dir.Path("out.vxd");
        if (bExisting) {
            MakeExisting(strDestination, kOldMode);
        }
        // Taken after the setup and before the conversion. Without an existing destination the set
        // lacks out.vxd, so the later comparison also proves that no partial file was left under
        // that name.
        const std::set<std::string> before = FolderEntries(dir.Path());
        std::string strReport = c.lpszReport;
        // The path is known only at run time, as each round has its own folder. Reports without
        // the placeholder are compared as they stand.
        if (const std::size_t nAt = strReport.find("PATH"); nAt != std::string::npos) {
            strReport.replace(nAt, 4, strDestination);
        }

        CReportCapture capture;
        int nResult = 0;
        if (c.nCause == KeptCase::kFileSizeLimit) {
            // The limit covers every file the process writes, so it lives only in this branch and
            // is lifted before the checks below run.
            CFileSizeLimit limit(100);
            nResult = Convert(strSource, {strDestination}, 1);
        } else if (c.nCause == KeptCase::kFolderReadOnly) {
            // Without write permission on the folder, no entry can be created, renamed or removed
            // in it, although the source stays readable.
            ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
            nResult = Convert(strSource, {strDestination}, 1);
            // Write permission has to return before the folder object goes, because deleting the
            // entries needs it.
            ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
        } else {
            nResult = Convert(strSource, {strDestination}, 1);
        }

        // All the causes share this result code, so it is the report's text that tells whether the
        // intended failure occurred.
        EXPECT_EQ(nResult, PRESETCONV_OTHER_ERROR);
        EXPECT_EQ(capture.Reports(), std::vector<std::string>{strReport});
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        if (bExisting) {
            EXPECT_TRUE(SameBytes(kOldContent, ReadFileBytes(strDestination)));
            EXPECT_EQ(PermissionBits(strDestination), kOldMode);
        }
    }
}

TEST_P(AtomicWriteFailureTest, LeavesTheDestinationAsItWas) {
    const KeptCase& c = GetParam();
    // Root is not held back by permission bits, so the read-only folder would stop nothing there.
    // Only that case needs the unprivileged run; the others work for any user.
    if (c.nCause != KeptCase::kFolderReadOnly) {
        LeavesTheDestinationAsItWas(c);
        return;
    }
    ASSERT_FALSE(ExampleSourceBytes().empty());
    const std::string strNotRun = RunUnprivileged([&] { LeavesTheDestinationAsItWas(c); });
    // A non-empty string is the reason why the body could not be run, which counts as a skip and
    // not as a failure.
    if (!strNotRun.empty()) {
        GTEST_SKIP() << strNotRun;
    }
}

// Replacing by rename needs only the folder's permission; a destination the user may not write
// is refused all the same, as opening it for writing would be.
void ReadOnlyDestinationIsRefusedAndKept() {
    constexpr mode_t kReadOnly = 0444;
    CTempDir dir;
    const std::string strSource = ExampleSource(dir);
    const std::string strDestination = dir.Path("out.vxd");
    MakeExisting(strDestination, kReadOnly);
    const std::set<std::string> before = FolderEntries(dir.Path());

    CReportCapture capture;
    EXPECT_EQ(Convert(strSource, {strDestination}, 1), PRESETCONV_OTHER_ERROR);
    EXPECT_EQ(capture.Reports(),
              std::vector<std::string>{"Access was denied to \"" + strDestination +
                                       "\": Permission denied"});
    EXPECT_EQ(FolderEntries(dir.Path()), before);
    EXPECT_TRUE(SameBytes(kOldContent, ReadFileBytes(strDestination)));
    EXPECT_EQ(PermissionBits(strDestination), kReadOnly);
}

// Run without privileges because root may write to a 0444 file, and the refusal would then not be
// put to the test.
TEST(AtomicWriteTest, AReadOnlyDestinationIsRefusedAndKept) {
    ASSERT_FALSE(ExampleSourceBytes().empty());
    const std::string strNotRun = RunUnprivileged(ReadOnlyDestinationIsRefusedAndKept);
    if (!strNotRun.empty()) {
        GTEST_SKIP() << strNotRun;
    }
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Failures, AtomicWriteFailureTest, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.lpszName); });
} // namespace
