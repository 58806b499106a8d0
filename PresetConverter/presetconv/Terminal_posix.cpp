/*
 * Asks isatty about the stream's descriptor; any nonzero answer means a terminal.
 */
#include "Terminal.h"

#include <unistd.h>

bool IsTerminal(std::FILE* pStream) {
    return ::isatty(::fileno(pStream)) != 0;
}
