#include "frontend/OutputRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"of a newer tool", "presetconv output record, format 3\nanything\n", COutputRecord::kNewer,
         "was written by a newer presetconv (format 3)"},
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

// The stamp of an entry's source comes back from its text, and vouches for the source only while
// its size, time and file are those it was read with, and only for a time before the record was
// written; an entry of a record of format 1 has none, and vouches for no source.
TEST(OutputRecordTest, VouchesForASourceOnlyAsItWasWhenRead) {
    COutputRecord::tagENTRY entry = Entry("Pad.vxb", "Pad.vxa", 100);
    entry.sourceStamp = {383, kWritten - 1, {7, 99}};
    entry.nSourceProduct = 0x56;
    COutputRecord record;
    record.Set(entry);
    const std::string strText = record.Text();
    COutputRecord read;
    ASSERT_EQ(COutputRecord::kRead, read.Read(strText, kWritten));
    const COutputRecord::tagENTRY* pRead = read.Find("Pad.vxb");
    ASSERT_NE(nullptr, pRead);
    EXPECT_TRUE(pRead->sourceStamp == entry.sourceStamp);
    EXPECT_EQ(0x56, pRead->nSourceProduct);
    EXPECT_EQ(strText, read.Text());

    CPathStatus asRead;
    asRead.m_bExists = TRUE;
    asRead.m_nSize = entry.sourceStamp.nSize;
    asRead.m_nModified = entry.sourceStamp.nModified;
    asRead.m_identity = entry.sourceStamp.identity;
    struct Case {
        const char* lpszWhat;
        CPathStatus status;
        LONGLONG nWritten;
        bool bVouches;
    };
    std::vector<Case> cases = {{"as read", asRead, kWritten, true},
                               {"touched", asRead, kWritten, false},
                               {"another file", asRead, kWritten, false},
                               {"of another size", asRead, kWritten, false},
                               {"changed in the tick of the record", asRead, kWritten - 1, false},
                               {"gone", CPathStatus(), kWritten, false}};
    cases[1].status.m_nModified += 1;
    cases[2].status.m_identity.m_nIndex += 1;
    cases[3].status.m_nSize += 1;
    for (const Case& c : cases) {
        COutputRecord at;
        ASSERT_EQ(COutputRecord::kRead, at.Read(strText, c.nWritten));
        EXPECT_EQ(c.bVouches, at.VouchesSource(*at.Find("Pad.vxb"), c.status)) << c.lpszWhat;
    }

    // The same output in a record of format 1: read, with no source's stamp.
    std::string strOld =
        "presetconv output record, format 1\n" +
        strText.substr(strText.find('\n') + 1, strText.find("\t383\t") - strText.find('\n') - 1) +
        "\n";
    strOld += "end\t" + CDigest(strOld).Text() + "\n";
    COutputRecord old;
    ASSERT_EQ(COutputRecord::kRead, old.Read(strOld, kWritten)) << strOld;
    ASSERT_NE(nullptr, old.Find("Pad.vxb"));
    EXPECT_FALSE(old.Find("Pad.vxb")->HasSourceStamp());
    EXPECT_FALSE(old.VouchesSource(*old.Find("Pad.vxb"), asRead));
    // A source's stamp in a line of format 1, or a stamp cut short, is no output's line.
    for (const std::string& strLine :
         {strText.substr(strText.find('\n') + 1, strText.find("\nend") - strText.find('\n') - 1),
          strText.substr(strText.find('\n') + 1,
                         strText.find("\t86\n") - strText.find('\n') - 1)}) {
        std::string strBad = (strLine.find("\t86") != std::string::npos
                                  ? std::string("presetconv output record, format 1\n")
                                  : std::string("presetconv output record, format 2\n")) +
                             strLine + "\n";
        strBad += "end\t" + CDigest(strBad).Text() + "\n";
        EXPECT_EQ(COutputRecord::kDamaged, old.Read(strBad, kWritten)) << strBad;
    }
}
