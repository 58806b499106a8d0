#pragma once
#include <cstdio>
#include <string>

// A bar of files done out of the total, redrawn in place on a terminal. Lines printed while it
// shows go through it, so that they do not run into the bar.
class CProgressBar {
public:
    // Whether a bar can show on the stream: a terminal, and one that can go back in a line.
    static bool CanShow(std::FILE* pStream);
    // Draws nothing at all when bShown is false.
    CProgressBar(std::FILE* pStream, bool bShown, int nTotal);
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void SetDone(int nDone);
    // Clears the bar, writes the line to pTo as outside text is shown (CPresetText::Shown),
    // and draws the bar again.
    void Print(std::FILE* pTo, const std::string& strLine);
    // Clears the bar for good.
    void Finish();

private:
    void Clear();
    void Draw();

    std::FILE* m_pStream;
    bool m_bShown;
    bool m_bDrawn;
    int m_nDrawnWidth; // the characters the bar took, its carriage return among them
    int m_nTotal;
    int m_nDone;
};
