#pragma once
#include <cstddef>
#include <functional>

// The threads a run of presetconv convert works on: up to -j of them, at most one a piece of
// work.
class CParallelWork {
public:
    explicit CParallelWork(int nJobs) : m_nJobs(nJobs) {}

    // Work for each index below nCount, on the calling thread and the others, each index once.
    void Run(std::size_t nCount, const std::function<void(std::size_t)>& work) const;
    // The threads for nCount pieces of work, the calling one among them.
    std::size_t Threads(std::size_t nCount) const;

private:
    int m_nJobs;
};
