#include "ProgressBar.h"

namespace {
constexpr int kBarWidth = 30;
} // namespace

CProgressBar::CProgressBar(std::FILE* pStream, bool bShown, int nTotal)
    : m_pStream(pStream), m_bShown(bShown), m_bDrawn(false), m_nTotal(nTotal), m_nDone(0) {
    Draw();
}

void CProgressBar::SetDone(int nDone) {
    m_nDone = nDone;
    Draw();
}

void CProgressBar::Print(std::FILE* pTo, const std::string& strText) {
    Clear();
    std::fputs(strText.c_str(), pTo);
    std::fflush(pTo);
    Draw();
}

void CProgressBar::Finish() {
    Clear();
    m_bShown = false;
}

void CProgressBar::Clear() {
    if (m_bDrawn) {
        // Back to the start of the line, and the line erased.
        std::fputs("\r\033[K", m_pStream);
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
    std::fprintf(m_pStream, "\r[%s] %d/%d files", strBar.c_str(), m_nDone, m_nTotal);
    std::fflush(m_pStream);
    m_bDrawn = true;
}
