#pragma once
#include <cstddef>
#include <string>

// A file the tool writes beside the presets (a picture, a received preset): through the disk
// file's replacing open, so that it appears whole or not at all.
class CWholeFile {
public:
    // The open flags, for a caller that tries the open before it has the bytes.
    static const unsigned kOpenFlags;

    // Writes the bytes to the path; a failure names the path and, after it, lpszCannot.
    static void Write(const std::string& strPath, const void* pData, std::size_t nSize,
                      const char* lpszCannot);
};
