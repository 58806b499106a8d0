/*
 * Recognises our connection by difference: the constructor notes what their port is connected to,
 * Opened keeps what has come since, and Holds looks for any of that. Opened must run before Holds,
 * which otherwise finds m_ours empty and returns false.
 */
#include "midi/ConnectionWatch.h"

#include <algorithm>

CConnectionWatch::CConnectionWatch(std::unique_ptr<IMidiConnections> pConnections,
                                   std::string strTheirs)
    : m_pConnections(std::move(pConnections)), m_strTheirs(std::move(strTheirs)) {
    m_pConnections->Find(m_strTheirs, m_before);
}

bool CConnectionWatch::Opened() {
    std::vector<std::string> now;
    m_pConnections->Find(m_strTheirs, now);
    m_ours.clear();
    for (const std::string& strPort : now) {
        // With A before and A and B now, ours is B.
        if (std::find(m_before.begin(), m_before.end(), strPort) == m_before.end()) {
            m_ours.push_back(strPort);
        }
    }
    return !m_ours.empty();
}

bool CConnectionWatch::Holds() {
    std::vector<std::string> now;
    if (!m_pConnections->Find(m_strTheirs, now)) {
        return false;
    }
    return std::any_of(m_ours.begin(), m_ours.end(), [&](const std::string& strOurs) {
        return std::find(now.begin(), now.end(), strOurs) != now.end();
    });
}
