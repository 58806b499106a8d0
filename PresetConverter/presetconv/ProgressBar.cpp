#include "ProgressBar.h"

#include "frontend/PresetText.h"
#include "platform/ToolHost.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
constexpr int kBarWidth = 30;
// Ten redraws a second at most: as often as an eye follows, and nothing next to a file's work.
constexpr std::chrono::milliseconds kRedrawInterval(100);
// The terminal type of one that cannot move within a line.
const char* const kDumbTerminal = "dumb";
} // namespace

bool CProgressBar::CanShow(std::FILE* pStream) {
    const char* lpszTerm = std::getenv("TERM");
    return IsTerminal(pStream) &&
           (lpszTerm == nullptr || std::strcmp(lpszTerm, kDumbTerminal) != 0);
}

CProgressBar::CProgressBar(std::FILE* pStream, bool bShown, std::function<Clock::time_point()> now)
    : m_pStream(pStream), m_bShown(bShown), m_now(std::move(now)), m_bDrawn(false),
      m_bEverDrawn(false), m_nDrawnWidth(0), m_bSearching(true), m_nTotal(0), m_nDone(0),
      m_pLastTo(nullptr) {
    Draw(true);
}

void CProgressBar::SetFound(int nFound) {
    m_nTotal = nFound;
    Draw(false);
}

void CProgressBar::SetTotal(int nTotal) {
    m_bSearching = false;
    m_nTotal = nTotal;
    Draw(true);
}

void CProgressBar::SetDone(int nDone) {
    m_nDone = nDone;
    Draw(nDone == m_nTotal); // the last is always seen
}

void CProgressBar::Print(std::FILE* pTo, const std::string& strLine) {
    Clear();
    Switch(pTo);
    std::fprintf(pTo, "%s\n", CPresetText::Shown(strLine).c_str());
    if (!m_bShown) {
        std::fflush(pTo); // each line at once to whatever reads it
    }
    Draw(false);
}

void CProgressBar::Finish() {
    Clear();
    if (m_pLastTo != nullptr) {
        std::fflush(m_pLastTo);
    }
    m_bShown = false;
}

void CProgressBar::Switch(std::FILE* pTo) {
    if (m_pLastTo != nullptr && m_pLastTo != pTo) {
        std::fflush(m_pLastTo);
    }
    m_pLastTo = pTo;
}

void CProgressBar::Clear() {
    if (m_bDrawn) {
        // Back to the start of the line, the bar written over with blanks, and back again: no
        // control codes, which not every console takes.
        Switch(m_pStream);
        std::fprintf(m_pStream, "\r%*s\r", m_nDrawnWidth, "");
        std::fflush(m_pStream);
        m_bDrawn = false;
    }
}

void CProgressBar::Draw(bool bNow) {
    if (!m_bShown || (!m_bSearching && m_nTotal <= 0)) {
        return;
    }
    const Clock::time_point now = m_now();
    if (!bNow && m_bEverDrawn && now - m_lastDrawn < kRedrawInterval) {
        return;
    }
    Switch(m_pStream);
    if (m_bSearching) {
        m_nDrawnWidth = std::fprintf(m_pStream, "\rsearching: %d files found", m_nTotal);
    } else {
        const int nFilled = m_nDone * kBarWidth / m_nTotal; // a total above 0, as above
        std::string strBar(static_cast<std::size_t>(nFilled), '#');
        strBar.append(static_cast<std::size_t>(kBarWidth - nFilled), '.');
        m_nDrawnWidth =
            std::fprintf(m_pStream, "\r[%s] %d/%d files", strBar.c_str(), m_nDone, m_nTotal);
    }
    std::fflush(m_pStream);
    m_bDrawn = true;
    m_bEverDrawn = true;
    m_lastDrawn = now;
}
