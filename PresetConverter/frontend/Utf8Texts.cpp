/*
 * Keeps a per-thread flag that each object sets and, on destruction, puts back.
 */
#include "Utf8Texts.h"

namespace {
thread_local bool g_bInForce = false;
} // namespace

CUtf8Texts::CUtf8Texts() : m_bWasInForce(g_bInForce) {
    g_bInForce = true;
}

CUtf8Texts::~CUtf8Texts() {
    g_bInForce = m_bWasInForce;
}

bool CUtf8Texts::InForce() {
    return g_bInForce;
}
