#include "ProgressBar.h"

#include "frontend/PresetText.h"
#include "platform/ToolHost.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kBarWidth = 30;
// The terminal type of one that cannot move within a line.
const char* const kDumbTerminal = "dumb";
} // namespace

bool CProgressBar::CanShow(std::FILE* pStream) {
    const char* lpszTerm = std::getenv("TERM");
    return IsTerminal(pStream) &&
           (lpszTerm == nullptr || std::strcmp(lpszTerm, kDumbTerminal) != 0);
}

CProgressBar::CProgressBar(std::FILE* pStream, bool bShown, int nTotal)
    : m_pStream(pStream), m_bShown(bShown), m_bDrawn(false), m_nDrawnWidth(0), m_nTotal(nTotal),
      m_nDone(0) {
    Draw();
}

void CProgressBar::SetDone(int nDone) {
    m_nDone = nDone;
    Draw();
}

void CProgressBar::Print(std::FILE* pTo, const std::string& strLine) {
    Clear();
    std::fprintf(pTo, "%s\n", CPresetText::Shown(strLine).c_str());
    std::fflush(pTo);
    Draw();
}

void CProgressBar::Finish() {
    Clear();
    m_bShown = false;
}

void CProgressBar::Clear() {
    if (m_bDrawn) {
        // Back to the start of the line, the bar written over with blanks, and back again: no
        // control codes, which not every console takes.
        std::fprintf(m_pStream, "\r%*s\r", m_nDrawnWidth, "");
        std::fflush(m_pStream);
        m_bDrawn = false;
    }
}

void CProgressBar::Draw() {
    if (!m_bShown || m_nTotal <= 0) {
        return;
    }
    const int nFilled = m_nDone * kBarWidth / m_nTotal;
    std::string strBar(static_cast<std::size_t>(nFilled), '#');
    strBar.append(static_cast<std::size_t>(kBarWidth - nFilled), '.');
    m_nDrawnWidth =
        std::fprintf(m_pStream, "\r[%s] %d/%d files", strBar.c_str(), m_nDone, m_nTotal);
    std::fflush(m_pStream);
    m_bDrawn = true;
}
