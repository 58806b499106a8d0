/*
 * Holds the first message since the last TakeFirst, under a mutex, and drops later ones; g_bAny
 * makes even an empty message count as first.
 */
#include "midi/LibraryMessages.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::string g_strFirst;
bool g_bAny = false;
} // namespace

void CLibraryMessages::Keep(const std::string& strMessage) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_bAny) {
        g_strFirst = strMessage;
        g_bAny = true;
    }
}

std::string CLibraryMessages::TakeFirst() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string strFirst;
    strFirst.swap(g_strFirst);
    g_bAny = false;
    return strFirst;
}
