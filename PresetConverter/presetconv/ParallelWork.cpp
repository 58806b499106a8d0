/*
 * Shares indexes among threads through one atomic counter, so a thread that finishes early takes
 * the next index, and returns once all have joined.
 */
#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void CParallelWork::Run(std::size_t nCount, const std::function<void(std::size_t)>& work) const {
    std::atomic<std::size_t> nNext(0);
    auto worker = [&] {
        for (std::size_t n = nNext++; n < nCount; n = nNext++) {
            work(n);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < Threads(nCount); ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::size_t CParallelWork::Threads(std::size_t nCount) const {
    // Eight jobs and three pieces give 3; zero jobs count as one.
    return std::min(static_cast<std::size_t>(std::max(m_nJobs, 1)), nCount);
}
