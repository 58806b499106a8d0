// The progress bar on a clock of the test's own: redrawn at most ten times a second however
// many files and lines come, shown from the start of the search, its last state always drawn.

#include "presetconv/ProgressBar.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {
using namespace std::chrono_literals;

// A bar drawn into a file, on a clock the test moves.
class CBarOnAClock {
public:
    explicit CBarOnAClock(bool bShown = true)
        : m_pFile(std::tmpfile(), &std::fclose),
          m_bar(m_pFile.get(), bShown, [this] { return m_now; }) {}

    CProgressBar& Bar() { return m_bar; }
    std::FILE* File() { return m_pFile.get(); }
    void Wait(CProgressBar::Clock::duration duration) { m_now += duration; }
    // What was written so far.
    std::string Written() {
        std::fflush(m_pFile.get());
        std::rewind(m_pFile.get());
        std::string strText;
        for (int c = std::fgetc(m_pFile.get()); c != EOF; c = std::fgetc(m_pFile.get())) {
            strText += static_cast<char>(c);
        }
        return strText;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_pFile;
    CProgressBar::Clock::time_point m_now;
    CProgressBar m_bar;
};

int Count(const std::string& strText, const std::string& strPart) {
    int nCount = 0;
    for (std::size_t i = strText.find(strPart); i != std::string::npos;
         i = strText.find(strPart, i + 1)) {
        ++nCount;
    }
    return nCount;
}

TEST(ProgressBar, SearchShowsFromTheStartAndTheBarWhenItEnds) {
    CBarOnAClock clock;
    EXPECT_EQ("\rsearching: 0 files found", clock.Written());
    clock.Bar().SetFound(40); // too soon after the first drawing
    EXPECT_EQ(0, Count(clock.Written(), "40 files found"));
    clock.Wait(100ms);
    clock.Bar().SetFound(70);
    EXPECT_EQ(1, Count(clock.Written(), "\rsearching: 70 files found"));
    clock.Bar().SetTotal(7); // drawn at once
    EXPECT_EQ(1, Count(clock.Written(), "\r[..............................] 0/7 files"));
}

TEST(ProgressBar, RedrawnAtMostTenTimesASecondAndAlwaysAtTheEnd) {
    CBarOnAClock clock;
    clock.Bar().SetTotal(1050);
    for (int nDone = 1; nDone <= 1050; ++nDone) {
        if (nDone % 100 == 0) {
            clock.Wait(50ms);
        }
        clock.Bar().SetDone(nDone);
    }
    const std::string strWritten = clock.Written();
    // At the start, every 100 ms of the half second, and the last, which is not yet due.
    EXPECT_EQ(1 + 5 + 1, Count(strWritten, "\r[")) << strWritten;
    EXPECT_EQ(1, Count(strWritten, "] 200/1050 files"));
    EXPECT_EQ(0, Count(strWritten, "] 199/1050 files"));
    EXPECT_EQ(1, Count(strWritten, "\r[##############################] 1050/1050 files"));
}

TEST(ProgressBar, LinesClearTheBarOnlyWhenItIsDrawn) {
    CBarOnAClock clock;
    clock.Bar().SetTotal(3);
    for (const char* lpszLine : {"a.vxb: written", "b\x1B.vxb: written", "c.vxb: written"}) {
        clock.Bar().Print(clock.File(), lpszLine);
    }
    clock.Wait(100ms);
    clock.Bar().SetDone(1);
    clock.Bar().Finish();
    const std::string strBlank = "\r" + std::string(43, ' ') + "\r";
    EXPECT_EQ("\rsearching: 0 files found\r[..............................] 0/3 files" + strBlank +
                  "a.vxb: written\nb\\x1B.vxb: written\nc.vxb: written\n"
                  "\r[##########....................] 1/3 files" +
                  strBlank,
              clock.Written());
}

// What the file holds so far of what its stream wrote, the stream not flushed.
std::string OnDisk(const std::string& strPath) {
    const Bytes bytes = ReadFileBytes(strPath);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ProgressBar, ReportLinesGoOutWithTheRedrawsAndBeforeAnotherStream) {
    CBarOnAClock clock;
    CTempDir dir;
    const std::string strReport = dir.Path("report.txt");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pReport(std::fopen(strReport.c_str(), "w"),
                                                            &std::fclose);
    clock.Bar().SetTotal(3);
    clock.Bar().Print(pReport.get(), "a.vxb: written");
    EXPECT_EQ("", OnDisk(strReport)); // with the next redraw, in a block
    clock.Bar().Print(pReport.get(), "b.vxb: written");
    clock.Bar().Print(clock.File(), "presetconv: c.vxb: failed"); // after the lines before it
    EXPECT_EQ("a.vxb: written\nb.vxb: written\n", OnDisk(strReport));
    clock.Bar().Print(pReport.get(), "d.vxb: written");
    clock.Wait(100ms);
    clock.Bar().SetDone(1); // a redraw
    EXPECT_EQ("a.vxb: written\nb.vxb: written\nd.vxb: written\n", OnDisk(strReport));
    clock.Bar().Print(pReport.get(), "e.vxb: written");
    clock.Bar().Finish();
    EXPECT_EQ("a.vxb: written\nb.vxb: written\nd.vxb: written\ne.vxb: written\n",
              OnDisk(strReport));
}

TEST(ProgressBar, NothingWhenNotShown) {
    CBarOnAClock clock(false);
    clock.Bar().SetFound(2);
    clock.Bar().SetTotal(2);
    clock.Bar().SetDone(2);
    clock.Bar().Print(clock.File(), "a.vxb: written");
    clock.Bar().Finish();
    EXPECT_EQ("a.vxb: written\n", clock.Written());
}
} // namespace
