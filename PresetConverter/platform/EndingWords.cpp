/*
 * Keeps the latest line under one mutex, so Say never prints a half-replaced text.
 */
#include "platform/EndingWords.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_strLine;
} // namespace

void CEndingWords::Set(const std::string& strLine) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_strLine = strLine;
}

void CEndingWords::Say() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_strLine.empty()) {
        // Output still buffered for stdout goes out ahead of the line.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", g_strLine.c_str());
        std::fflush(stderr);
    }
}
