/*
 * Passes preset indices from the thread that decides them to the writers, one folder after
 * another. Add files an index under its folder, Take serves the folder at the front of m_turns,
 * and Close lets waiting takers finish. One mutex guards all of this; a folder stands in m_turns
 * once while it has untaken indices, and otherwise not at all.
 */
#include "WriteQueue.h"

#include <map>

CWriteQueue::CWriteQueue(const std::vector<const std::string*>& folders)
    : m_folderOf(folders.size()) {
    std::map<const std::string*, std::size_t> folderIndex;
    // Folders are told apart by pointer, not by text: pointers a, b, a get the numbers 0, 1, 0.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        m_folderOf[i] = folderIndex.emplace(folders[i], folderIndex.size()).first->second;
    }
    m_queued.resize(folderIndex.size());
    m_taken.resize(folderIndex.size());
}

void CWriteQueue::Add(std::size_t i) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t nFolder = m_folderOf[i];
        if (m_taken[nFolder] == m_queued[nFolder].size()) {
            m_turns.push_back(nFolder);
        }
        m_queued[nFolder].push_back(i);
    }
    m_ready.notify_one();
}

void CWriteQueue::Close() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
    }
    m_ready.notify_all();
}

bool CWriteQueue::Take(std::size_t& i) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_turns.empty() || m_bClosed; });
    if (m_turns.empty()) {
        return false;
    }
    const std::size_t nFolder = m_turns.front();
    m_turns.pop_front();
    i = m_queued[nFolder][m_taken[nFolder]++];
    if (m_taken[nFolder] < m_queued[nFolder].size()) {
        m_turns.push_back(nFolder); // its next turn after every other folder's
    }
    return true;
}
