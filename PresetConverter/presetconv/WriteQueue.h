#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The presets of a piece decided and ready to be written, for the writers to take while the
// rest are decided. They are taken a folder at a time in turn, so that the writers work in
// several output folders at once and not all in the one being decided: a file system puts one
// folder's new names in order one at a time.
class CWriteQueue {
public:
    // The output folder of each preset of the piece, by its index there.
    explicit CWriteQueue(const std::vector<const std::string*>& folders);

    // The preset's outputs are decided and their folders made.
    void Add(std::size_t i);
    // Every preset is added.
    void Close();
    // The next preset to write: of the folder whose turn it is, the first added. Waits for
    // one; false once the queue is closed and every preset taken.
    bool Take(std::size_t& i);

private:
    std::vector<std::size_t> m_folderOf;            // each preset's folder, by its index
    std::vector<std::vector<std::size_t>> m_queued; // each folder's presets added
    std::vector<std::size_t> m_taken;               // how many of them are taken
    std::deque<std::size_t> m_turns;                // the folders with presets to write, in turn
    bool m_bClosed = false;
    std::mutex m_mutex;
    std::condition_variable m_ready;
};
