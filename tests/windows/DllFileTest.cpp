// The DLL's files on the system: how the source and the destinations are opened and shared,
// the same-file rule, and the replacement of a destination that exists.

#include "DllTest.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
// CreateFileA as the DLL calls it, recorded and passed on.
struct tagOPEN {
    std::string strPath;
    DWORD dwAccess;
    DWORD dwShare;
    DWORD dwCreation;
};
std::vector<tagOPEN> g_opens;
void* g_pfnCreateFileA = nullptr;

HANDLE WINAPI RecordCreateFileA(LPCSTR lpszPath, DWORD dwAccess, DWORD dwShare,
                                LPSECURITY_ATTRIBUTES pSecurity, DWORD dwCreation, DWORD dwFlags,
                                HANDLE hTemplate) {
    g_opens.push_back({lpszPath, dwAccess, dwShare, dwCreation});
    const auto pfnCreateFileA =
        reinterpret_cast<decltype(&::CreateFileA)>(reinterpret_cast<void*>(g_pfnCreateFileA));
    return pfnCreateFileA(lpszPath, dwAccess, dwShare, pSecurity, dwCreation, dwFlags, hTemplate);
}

// A file held open by this program, as another program would hold it.
class CHeldFile {
public:
    CHeldFile(const std::string& strPath, DWORD dwAccess, DWORD dwShare)
        : m_hFile(::CreateFileA(strPath.c_str(), dwAccess, dwShare, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(INVALID_HANDLE_VALUE, m_hFile) << strPath << ": " << ::GetLastError();
    }
    ~CHeldFile() { ::CloseHandle(m_hFile); }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;

private:
    HANDLE m_hFile;
};

// The server end of a named pipe that hands one client the bytes given and then closes, as a
// program streaming a preset would.
class CPipeSource {
public:
    explicit CPipeSource(const Bytes& bytes)
        : m_strPath("\\\\.\\pipe\\presetconv-" + std::to_string(::GetCurrentProcessId())),
          m_hPipe(::CreateNamedPipeA(m_strPath.c_str(), PIPE_ACCESS_OUTBOUND,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, kBufferSize, kBufferSize, 0,
                                     nullptr)) {
        EXPECT_NE(INVALID_HANDLE_VALUE, m_hPipe) << ::GetLastError();
        m_server = std::thread([this, bytes] {
            if (::ConnectNamedPipe(m_hPipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
                DWORD dwWritten = 0;
                ::WriteFile(m_hPipe, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten,
                            nullptr);
                ::FlushFileBuffers(m_hPipe);
            }
            ::CloseHandle(m_hPipe);
        });
    }
    // A server still waiting for its client is let go by a client that leaves at once.
    ~CPipeSource() {
        const HANDLE hClient = ::CreateFileA(m_strPath.c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hClient != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hClient);
        }
        m_server.join();
    }
    CPipeSource(const CPipeSource&) = delete;
    CPipeSource& operator=(const CPipeSource&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    static constexpr DWORD kBufferSize = 64 * 1024;

    std::string m_strPath;
    HANDLE m_hPipe;
    std::thread m_server;
};

class DllFileTest : public CDllTest {
protected:
    void SetUp() override {
        CDllTest::SetUp();
        CopyExample(0x5A, "source.vxc");
        m_source = ReadFileBytes(Path("source.vxc"));
    }

    Bytes m_source;
};

TEST_F(DllFileTest, TheSourceIsSharedAndADestinationIsWrittenUnsharedThenRenamed) {
    g_opens.clear();
    CImportPatch patch(Dll().Module(), "KERNEL32.dll", "CreateFileA",
                       reinterpret_cast<void*>(&RecordCreateFileA));
    ASSERT_TRUE(patch.IsPatched());
    g_pfnCreateFileA = patch.Original();
    const std::string strSource = Path("source.vxc");
    const std::string strDestination = Path("converted.vxa");
    ASSERT_EQ(PRESETCONV_WROTE_0x56, Dll().Convert(strSource.c_str(), {strDestination.c_str()}));

    bool bSourceRead = false;
    bool bTemporaryWritten = false;
    for (const tagOPEN& open : g_opens) {
        SCOPED_TRACE(open.strPath);
        if (open.dwAccess & GENERIC_READ) {
            EXPECT_EQ(strSource, open.strPath);
            EXPECT_EQ(DWORD{GENERIC_READ}, open.dwAccess);
            EXPECT_EQ(DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, open.dwShare);
            EXPECT_EQ(DWORD{OPEN_EXISTING}, open.dwCreation);
            bSourceRead = true;
        } else if (open.dwAccess & GENERIC_WRITE) {
            // A new file beside the destination, which no one else may open meanwhile.
            EXPECT_EQ(0u, open.strPath.rfind(m_folder.Path() + "\\", 0));
            EXPECT_NE(strDestination, open.strPath);
            EXPECT_EQ(0u, open.dwShare);
            EXPECT_EQ(DWORD{CREATE_NEW}, open.dwCreation);
            bTemporaryWritten = true;
        }
    }
    EXPECT_TRUE(bSourceRead);
    EXPECT_TRUE(bTemporaryWritten);
    // Renamed onto the destination: nothing else is left.
    EXPECT_EQ((std::set<std::string>{"converted.vxa", "source.vxc"}),
              FolderEntries(m_folder.Path()));
    EXPECT_TRUE(IsPresetOf(ReadFileBytes(strDestination), 0x56));
}

TEST_F(DllFileTest, ASourceOpenForWritingElsewhereIsReadAndOneHeldExclusivelyIsNot) {
    const std::string strSource = Path("source.vxc");
    const std::string strDestination = Path("converted.vxa");
    {
        CHeldFile writer(strSource, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(PRESETCONV_WROTE_0x56,
                  Dll().Convert(strSource.c_str(), {strDestination.c_str()}));
    }
    ASSERT_TRUE(::DeleteFileA(strDestination.c_str()));
    {
        // Not to be opened: the source is then taken as holding no messages.
        CHeldFile owner(strSource, GENERIC_READ, 0);
        EXPECT_EQ(PRESETCONV_PRESET_ERROR,
                  Dll().Convert(strSource.c_str(), {strDestination.c_str()}));
    }
    EXPECT_FALSE(PathExists(strDestination));
}

TEST_F(DllFileTest, ASourceThatIsNoDiskFileIsReadToItsEnd) {
    const std::string strDestination = Path("converted.vxa");
    CPipeSource pipe(m_source);
    EXPECT_EQ(PRESETCONV_WROTE_0x56, Dll().Convert(pipe.Path().c_str(), {strDestination.c_str()}));
    EXPECT_TRUE(IsPresetOf(ReadFileBytes(strDestination), 0x56));
}

TEST_F(DllFileTest, TheSourceIsSkippedHoweverItsPathIsSpelled) {
    ASSERT_TRUE(::CreateDirectoryA(Path("sub").c_str(), nullptr));
    std::string strSlashes = Path("source.vxc");
    for (char& c : strSlashes) {
        c = c == '\\' ? '/' : c;
    }
    const std::string spellings[] = {
        Path("SOURCE.VXC"),
        Path(".\\source.vxc"),
        Path("sub\\..\\source.vxc"),
        strSlashes,
    };
    for (const std::string& strSpelling : spellings) {
        SCOPED_TRACE(strSpelling);
        EXPECT_EQ(0, Dll().Convert(Path("source.vxc").c_str(), {strSpelling.c_str()}));
        EXPECT_TRUE(SameBytes(m_source, ReadFileBytes(Path("source.vxc"))));
    }
}

// The export's narrow paths are in the ANSI code page of the program that loads the DLL, as
// always (presetconv.exe's UTF-8 is its own): an accented name reaches the file of that name.
TEST_F(DllFileTest, NamesAreInTheAnsiCodePageOfTheProgramThatLoadsIt) {
    const std::wstring strWide = L"Caf\u00E9.vxa";
    char szName[MAX_PATH];
    BOOL bApproximated = FALSE;
    const int nLength = ::WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), -1, szName, MAX_PATH,
                                              nullptr, &bApproximated);
    if (nLength == 0 || bApproximated || ::GetACP() == CP_UTF8) {
        GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " holds no single-byte e-acute";
    }
    // Joined here: the standard library's paths would take the name as UTF-8.
    const std::string strDestination = m_folder.Path() + "\\" + szName;
    ASSERT_EQ(PRESETCONV_WROTE_0x56,
              Dll().Convert(Path("source.vxc").c_str(), {strDestination.c_str()}));
    const std::wstring strFolder(m_folder.Path().begin(), m_folder.Path().end());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((strFolder + L"\\" + strWide).c_str()));
}

TEST_F(DllFileTest, AnExistingDestinationIsReplacedAndKeepsItsAttributes) {
    const std::string strDestination = Path("converted.vxa");
    WriteFileBytes(strDestination, Bytes(1000, 0x55));
    ASSERT_TRUE(::SetFileAttributesA(strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const DWORD dwAttributes = ::GetFileAttributesA(strDestination.c_str());
    ASSERT_EQ(PRESETCONV_WROTE_0x56,
              Dll().Convert(Path("source.vxc").c_str(), {strDestination.c_str()}));
    EXPECT_TRUE(IsPresetOf(ReadFileBytes(strDestination), 0x56));
    EXPECT_EQ(dwAttributes, ::GetFileAttributesA(strDestination.c_str()));
    EXPECT_EQ((std::set<std::string>{"converted.vxa", "source.vxc"}),
              FolderEntries(m_folder.Path()));
}

TEST_F(DllFileTest, ADestinationHeldOpenElsewhereStaysAsItWas) {
    const std::string strDestination = Path("converted.vxa");
    const Bytes before(1000, 0x55);
    WriteFileBytes(strDestination, before);
    {
        CHeldFile owner(strDestination, GENERIC_READ, 0);
        EXPECT_EQ(PRESETCONV_OTHER_ERROR,
                  Dll().Convert(Path("source.vxc").c_str(), {strDestination.c_str()}));
    }
    EXPECT_TRUE(SameBytes(before, ReadFileBytes(strDestination)));
    // The new file that was to replace it is gone.
    EXPECT_EQ((std::set<std::string>{"converted.vxa", "source.vxc"}),
              FolderEntries(m_folder.Path()));
}
} // namespace
