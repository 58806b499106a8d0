#pragma once
#include <cstdio>

// Whether a stream is written to a terminal, where a person watches it.
bool IsTerminal(std::FILE* pStream);
