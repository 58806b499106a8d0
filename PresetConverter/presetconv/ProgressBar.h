#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

// A bar of files done out of the total, redrawn in place on a terminal; while the presets are
// searched for, the number found. It is redrawn at most ten times a second, so that a run of
// many small files spends its time on them and not on the terminal. Lines printed while it
// shows go through it, so that they do not run into the bar; they go out with each redraw, in
// blocks, and otherwise each at once. A stream is flushed before another is written to, so
// that what two streams to one terminal show stays in order.
class CProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    // Whether a bar can show on the stream: a terminal, and one that can go back in a line.
    static bool CanShow(std::FILE* pStream);
    // Draws nothing at all when bShown is false; now tells the time, for the redraws.
    CProgressBar(std::FILE* pStream, bool bShown,
                 std::function<Clock::time_point()> now = Clock::now);
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    // While searching: the files found so far.
    void SetFound(int nFound);
    // The search is over: the files to do. Drawn at once, as is the last file done.
    void SetTotal(int nTotal);
    void SetDone(int nDone);
    // Clears the bar, writes the line to pTo as outside text is shown (CPresetText::Shown),
    // and draws the bar again when it is due.
    void Print(std::FILE* pTo, const std::string& strLine);
    // Clears the bar for good.
    void Finish();

private:
    void Clear();
    // Flushes the stream written to last when it is not pTo, which is written to next.
    void Switch(std::FILE* pTo);
    // Draws the bar when it is shown, and when bNow or the last drawing is old enough.
    void Draw(bool bNow);

    std::FILE* m_pStream;
    bool m_bShown;
    std::function<Clock::time_point()> m_now;
    bool m_bDrawn;
    bool m_bEverDrawn;
    Clock::time_point m_lastDrawn;
    int m_nDrawnWidth; // the characters the bar took, its carriage return among them
    bool m_bSearching;
    int m_nTotal; // while searching, the files found
    int m_nDone;
    std::FILE* m_pLastTo;
};
