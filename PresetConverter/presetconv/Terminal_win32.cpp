/*
 * Asks the C runtime's _isatty about the stream's descriptor, which answers nonzero for any
 * character device.
 */
#include "Terminal.h"

#include <io.h>

bool IsTerminal(std::FILE* pStream) {
    return ::_isatty(::_fileno(pStream)) != 0;
}
