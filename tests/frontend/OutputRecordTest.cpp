#include "frontend/OutputRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr LONGLONG kWritten = 5000;

COutputRecord::tagENTRY Entry(const std::string& strOutput, const std::string& strSource,
                              LONGLONG nModified) {
    COutputRecord::tagENTRY entry;
    entry.strOutput = strOutput;
    entry.stamp.nSize = 390;
    entry.stamp.nModified = nModified;
    entry.stamp.identity = {7, 1234};
    entry.output = CDigest(strOutput + " bytes");
    entry.strSource = strSource;
    entry.source = CDigest(strSource + " bytes");
    return entry;
}

CPathStatus StatusOf(const COutputRecord::tagENTRY& entry) {
    CPathStatus status;
    status.m_bExists = TRUE;
    status.m_nSize = entry.stamp.nSize;
    status.m_nModified = entry.stamp.nModified;
    status.m_identity = entry.stamp.identity;
    return status;
}

// Names with every character the text escapes, and one of each in a path, come back as they
// went.
TEST(OutputRecordTest, ItsTextGivesBackWhatItNames) {
    COutputRecord record;
    record.Set(Entry("Pad.vxb", "Pad.vxa", 100));
    record.Set(Entry("tab\there\\x1B\nline\r.vxc", "../lib/odd \\ name.vxa", -3));
    COutputRecord read;
    ASSERT_EQ(COutputRecord::kRead, read.Read(record.Text(), kWritten));
    for (const char* lpszName : {"Pad.vxb", "tab\there\\x1B\nline\r.vxc"}) {
        const COutputRecord::tagENTRY* pWritten = record.Find(lpszName);
        const COutputRecord::tagENTRY* pRead = read.Find(lpszName);
        ASSERT_NE(nullptr, pRead) << lpszName;
        EXPECT_EQ(pWritten->strSource, pRead->strSource);
        EXPECT_TRUE(pWritten->output == pRead->output && pWritten->source == pRead->source);
        EXPECT_TRUE(pWritten->stamp == pRead->stamp);
    }
    EXPECT_EQ(nullptr, read.Find("Pad.vxd"));
    EXPECT_EQ(record.Text(), read.Text());
}

// A record cut short, changed by hand, of another program or of a newer tool is no record: it
// names nothing, and says why.
TEST(OutputRecordTest, WhatIsNotARecordOfThisToolNamesNothing) {
    COutputRecord record;
    record.Set(Entry("Pad.vxb", "Pad.vxa", 100));
    const std::string strText = record.Text();
    std::string strChanged = strText;
    strChanged[strChanged.find("Pad.vxa")] = 'Q';
    struct Case {
        const char* lpszWhat;
        std::string strText;
        COutputRecord::State nState;
        const char* lpszProblem;
    };
    const Case cases[] = {
        {"empty", "", COutputRecord::kDamaged, "is damaged (it ends before its last line)"},
        {"cut in its first line", strText.substr(0, 10), COutputRecord::kDamaged,
         "is damaged (it ends before its last line)"},
        {"cut short", strText.substr(0, strText.size() - 20), COutputRecord::kDamaged,
         "is damaged (it ends before its last line)"},
        {"changed", strChanged, COutputRecord::kDamaged,
         "is damaged (its check on line 3 does not match)"},
        {"with a line of no output", "presetconv output record, format 1\nsomething\n",
         COutputRecord::kDamaged, "is damaged (line 2 is not an output's)"},
        {"another program's", "[settings]\nvolume=3\n", COutputRecord::kForeign,
         "is not presetconv's"},
        {"of a newer tool", "presetconv output record, format 2\nanything\n", COutputRecord::kNewer,
         "was written by a newer presetconv (format 2)"},
        {"of no format", "presetconv output record, format x\n", COutputRecord::kForeign,
         "is not presetconv's"},
    };
    for (const Case& c : cases) {
        COutputRecord read;
        EXPECT_EQ(c.nState, read.Read(c.strText, kWritten)) << c.lpszWhat;
        EXPECT_EQ(c.lpszProblem, read.Problem()) << c.lpszWhat;
        EXPECT_EQ(nullptr, read.Find("Pad.vxb")) << c.lpszWhat;
    }
}

// Its stamp vouches for a file only while size, time and identity are the entry's, and only
// for a file last changed before the record was written.
TEST(OutputRecordTest, VouchesOnlyForAFileAsItWasWhenRecorded) {
    COutputRecord record;
    const COutputRecord::tagENTRY older = Entry("Pad.vxb", "Pad.vxa", kWritten - 1);
    const COutputRecord::tagENTRY asNew = Entry("Pad.vxc", "Pad.vxa", kWritten);
    record.Set(older);
    record.Set(asNew);
    COutputRecord read;
    ASSERT_EQ(COutputRecord::kRead, read.Read(record.Text(), kWritten));
    EXPECT_TRUE(read.Vouches(*read.Find("Pad.vxb"), StatusOf(older)));
    EXPECT_FALSE(read.Vouches(*read.Find("Pad.vxc"), StatusOf(asNew)))
        << "changed in the tick the record was written";
    CPathStatus status = StatusOf(older);
    status.m_nSize += 1;
    EXPECT_FALSE(read.Vouches(*read.Find("Pad.vxb"), status));
    status = StatusOf(older);
    status.m_nModified -= 1;
    EXPECT_FALSE(read.Vouches(*read.Find("Pad.vxb"), status));
    status = StatusOf(older);
    status.m_identity.m_nIndex += 1;
    EXPECT_FALSE(read.Vouches(*read.Find("Pad.vxb"), status)) << "a copy in its place";
    status = StatusOf(older);
    status.m_bExists = FALSE;
    EXPECT_FALSE(read.Vouches(*read.Find("Pad.vxb"), status));
}

// What another run wrote meanwhile is kept, but not over this run's own word on an output.
TEST(OutputRecordTest, MergesWhatAnotherRunWrote) {
    COutputRecord mine;
    mine.Set(Entry("Pad.vxb", "Pad.vxa", 100));
    COutputRecord theirs;
    theirs.Set(Entry("Pad.vxb", "Other.vxa", 200));
    theirs.Set(Entry("Hall.vxb", "Hall.vxa", 300));
    mine.Merge(theirs);
    ASSERT_NE(nullptr, mine.Find("Hall.vxb"));
    EXPECT_EQ("Pad.vxa", mine.Find("Pad.vxb")->strSource);
}

// An output written again is named once, as last written, among the others in name order.
TEST(OutputRecordTest, AnOutputWrittenAgainIsNamedAsLastWritten) {
    COutputRecord record;
    record.Set(Entry("Pad.vxb", "Pad.vxa", 100));
    record.Set(Entry("Hall.vxb", "Hall.vxa", 300));
    record.Set(Entry("Pad.vxb", "Pad.vxc", 200));
    ASSERT_NE(nullptr, record.Find("Pad.vxb"));
    EXPECT_EQ("Pad.vxc", record.Find("Pad.vxb")->strSource);
    EXPECT_EQ(200, record.Find("Pad.vxb")->stamp.nModified);
    const std::string strText = record.Text();
    EXPECT_EQ(std::string::npos, strText.find("Pad.vxa"));
    EXPECT_LT(strText.find("output\tHall.vxb"), strText.find("output\tPad.vxb"));
}

TEST(OutputRecordTest, DigestsGoToTextAndBack) {
    const CDigest digest(std::string("\xF0\x00\x01 some bytes", 14));
    CDigest read;
    ASSERT_TRUE(CDigest::FromText(digest.Text(), read));
    EXPECT_TRUE(digest == read);
    EXPECT_EQ(32u, digest.Text().size());
    EXPECT_FALSE(CDigest::FromText(digest.Text().substr(1), read));
    EXPECT_FALSE(CDigest::FromText(std::string(32, 'g'), read));
    EXPECT_FALSE(CDigest(std::string("a")) == CDigest(std::string("b")));
}
} // namespace
