#pragma once
#include <string>

// A new folder of its own under the system's folder for temporary files, removed with all it
// holds (read-only files included) when the object goes.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    // The path of lpszName inside the folder.
    std::string Path(const char* lpszName) const;

private:
    std::string m_strPath;
};
