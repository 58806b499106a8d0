// Which destinations the driver writes, and the bits it returns for them.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Converts a copy of an example preset to various destinations and checks the returned bits
// against the files that appear. The fixture gives each test its own folder and its own
// source.vxa, which a test may overwrite before converting. ProductOf decodes a written file to
// confirm that it really holds the product its extension asked for. The tests cover how an ending
// picks a product, which entries are skipped without error, that conversions in one call do not
// affect each other, and what stays after a failure midway.
class DriverResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strSource = m_dir.Path("source.vxa");
        WriteFileBytes(m_strSource, ReadFileBytes(ExamplePath("studio-hall.vxa")));
    }

    // The product ID a written preset carries in its header message.
    static int ProductOf(const std::string& strPath) {
        const std::vector<CMessageSpec> messages = DecodeFile(ReadFileBytes(strPath));
        // -1 equals no product ID the tests expect, so a file that decodes to no messages fails
        // the comparison instead of reading past an empty list.
        return messages.empty() ? -1 : messages[kHeaderMsg].m_nProductId;
    }

    CTempDir m_dir;
    std::string m_strSource;
};

// A 0x57 preset whose drive (module 5) is on: 0x56 and 0x58 have no place for it.
CPresetSpec DriveOnPreset() {
    CPresetSpec spec;
    spec.m_nProductId = 0x57;
    // Fills places 0 to 12 with plain modules; 5 and 12 are then overwritten, so the preset still
    // has thirteen.
    for (int i = 0; i < 13; ++i) {
        spec.AddModule({0x01, static_cast<BYTE>(i), static_cast<WORD>(1000 + i), {{i, 0}}});
    }
    spec.m_modules[5] = {0x64, 5, 2000, {{0, 0}, {1, 0}}};
    spec.m_modules[12] = {0x6E, 12, 2100, {{0, 0}, {0, 0}}};
    for (Bytes& block : spec.m_blocks) {
        // Five bytes each, because a block of four is too short for the byte a conversion sets in
        // it.
        block = {1, 2, 3, 4, 7};
    }
    return spec;
}

TEST_F(DriverResultTest, EachExtensionGivesItsProductAndBit) {
    // The result is the OR of one bit for each product written, so four different extensions give
    // all four bits.
    EXPECT_EQ(Convert(m_strSource, {m_dir.Path("a.vxa"), m_dir.Path("b.vxb"), m_dir.Path("c.vxc"),
                                    m_dir.Path("d.vxd")}),
              PRESETCONV_WROTE_0x56 | PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A |
                  PRESETCONV_WROTE_0x58);
    EXPECT_EQ(ProductOf(m_dir.Path("a.vxa")), 0x56);
    EXPECT_EQ(ProductOf(m_dir.Path("b.vxb")), 0x57);
    EXPECT_EQ(ProductOf(m_dir.Path("c.vxc")), 0x5A);
    EXPECT_EQ(ProductOf(m_dir.Path("d.vxd")), 0x58);
}

// Paths relative to the folder, so that a whole path can be four characters or fewer.
TEST_F(DriverResultTest, TheLastFourCharactersInAnyCaseNameTheProduct) {
    struct Case {
        const char* lpszDestination;
        int nResult;
    };
    const Case cases[] = {
        {"upper.VXB", PRESETCONV_WROTE_0x57},
        {"mixed.Vxc", PRESETCONV_WROTE_0x5A},
        {"mixed.vXD", PRESETCONV_WROTE_0x58},
        {".vxa", PRESETCONV_WROTE_0x56}, // four characters: the whole path
        {".VXD", PRESETCONV_WROTE_0x58},
        {"vxa", 0},  // three characters
        {"xvxa", 0}, // four, without the dot
        {"copy.vxa.bak", 0},
        {"copy.vxe", 0},
        {"copy.vx", 0},
        {"copy.txt", 0},
        {"", 0},
    };
    char szFolder[4096];
    // The working folder belongs to the whole process, so it is saved here and restored at the
    // end. The loop uses EXPECT and not ASSERT: a failing case must not return before the restore.
    ASSERT_NE(::getcwd(szFolder, sizeof szFolder), nullptr);
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    for (const Case& c : cases) {
        // Taken anew for every case, as files written by earlier cases stay in the folder. The new
        // entry must have the exact spelling asked for, so "upper.VXB" keeps its capitals.
        const std::set<std::string> before = FolderEntries(".");
        EXPECT_EQ(Convert("source.vxa", {c.lpszDestination}), c.nResult) << c.lpszDestination;
        std::set<std::string> expected = before;
        if (c.nResult != 0) {
            expected.insert(c.lpszDestination);
        }
        EXPECT_EQ(FolderEntries("."), expected) << c.lpszDestination;
    }
    ASSERT_EQ(::chdir(szFolder), 0);
}

TEST_F(DriverResultTest, NoDestinationStillReadsTheSource) {
    EXPECT_EQ(Convert(m_strSource, {}), 0);
    // With no destination to fail on, the error proves that the source was opened.
    EXPECT_EQ(Convert(m_dir.Path("missing.vxa"), {}), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::set<std::string>{"source.vxa"});
}

TEST_F(DriverResultTest, NullEntriesAndUnknownEndingsAreSkipped) {
    const std::string strWritten = m_dir.Path("written.vxc");
    // The one good path follows two entries that are skipped, which shows that a skip does not end
    // the loop. The count of 4 takes in the last null as well.
    const char* destinations[] = {nullptr, "", strWritten.c_str(), nullptr};
    EXPECT_EQ(ConvertPreset(m_strSource.c_str(), destinations, 4, 0), PRESETCONV_WROTE_0x5A);
    EXPECT_EQ(FolderEntries(m_dir.Path()), (std::set<std::string>{"source.vxa", "written.vxc"}));
}

TEST_F(DriverResultTest, AProductThePresetCannotTakeIsSkipped) {
    WriteFileBytes(m_strSource, EncodePreset(DriveOnPreset()));
    // Products that cannot hold the preset are left out of the result and get no file, yet the
    // call does not fail: b and c are written although a was skipped first.
    EXPECT_EQ(Convert(m_strSource, {m_dir.Path("a.vxa"), m_dir.Path("b.vxb"), m_dir.Path("c.vxc"),
                                    m_dir.Path("d.vxd")}),
              PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A);
    EXPECT_EQ(FolderEntries(m_dir.Path()), (std::set<std::string>{"source.vxa", "b.vxb", "c.vxc"}));
}

TEST_F(DriverResultTest, EveryDestinationIsConvertedFromTheSourceAsRead) {
    const Bytes source = ReadFileBytes(m_strSource);
    // The two .vxb files stand on either side of a .vxc. If converting changed the loaded preset,
    // the second would start from altered data and differ from the first.
    EXPECT_EQ(Convert(m_strSource, {m_dir.Path("first.vxb"), m_dir.Path("between.vxc"),
                                    m_dir.Path("again.vxb")}),
              PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A);
    EXPECT_EQ(Convert(m_strSource, {m_dir.Path("alone.vxc")}), PRESETCONV_WROTE_0x5A);

    EXPECT_TRUE(
        SameBytes(ReadFileBytes(m_dir.Path("first.vxb")), ReadFileBytes(m_dir.Path("again.vxb"))));
    // The same check from the other side: the .vxc made after a .vxb must equal one made alone.
    EXPECT_TRUE(SameBytes(ReadFileBytes(m_dir.Path("alone.vxc")),
                          ReadFileBytes(m_dir.Path("between.vxc"))));
    EXPECT_TRUE(SameBytes(source, ReadFileBytes(m_strSource)));
}

TEST_F(DriverResultTest, AFailureStopsTheRestAndKeepsWhatWasWritten) {
    const std::string strFirst = m_dir.Path("first.vxa");
    const std::string strLast = m_dir.Path("last.vxc");
    CReportCapture capture;
    // The second path lies in a folder that does not exist. The error code takes the place of the
    // bits, so the result does not tell that first.vxa was written; the file itself does.
    EXPECT_EQ(Convert(m_strSource, {strFirst, m_dir.Path("no-folder/second.vxb"), strLast}, 1),
              PRESETCONV_OTHER_ERROR);
    EXPECT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(ProductOf(strFirst), 0x56);
    EXPECT_FALSE(PathExists(strLast));
}
} // namespace
