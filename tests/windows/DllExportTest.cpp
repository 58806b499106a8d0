// How a Windows program finds and calls the library's only function.

#include "DllTest.h"

#include <cstdint>

namespace {
constexpr WORD kExportOrdinal = 1;

// Calls pfn with the four arguments pushed right to left, as every caller of a standard-call
// function does, and returns how many bytes of them the call left on the stack: none when the
// callee removed them itself.
std::uint32_t ArgumentBytesLeftOnStack(void* pfn, const std::uint32_t (&args)[4],
                                       std::int32_t& nResult) {
    const std::uint32_t* pArgs = args;
    std::uint32_t nBefore = 0;
    std::uint32_t nAfter = 0;
    // esi and edi survive the call; the stack pointer is put back whatever the callee did.
    asm volatile("movl %%esp, %%esi\n\t"
                 "pushl 12(%%ecx)\n\t"
                 "pushl 8(%%ecx)\n\t"
                 "pushl 4(%%ecx)\n\t"
                 "pushl (%%ecx)\n\t"
                 "call *%%edx\n\t"
                 "movl %%esp, %%edi\n\t"
                 "movl %%esi, %%esp\n\t"
                 : "=a"(nResult), "=S"(nBefore), "=D"(nAfter), "+c"(pArgs), "+d"(pfn)
                 :
                 : "memory", "cc");
    return nBefore - nAfter;
}

class DllExportTest : public CDllTest {};

TEST_F(DllExportTest, TheFunctionIsFoundUnderItsDecoratedNameAndOrdinalOnly) {
    const HMODULE hDll = Dll().Module();
    EXPECT_EQ(::GetProcAddress(hDll, CConvertPresetDll::kExportName),
              ::GetProcAddress(hDll, MAKEINTRESOURCEA(kExportOrdinal)));
    for (const char* lpszOther : {"ConvertPreset", "ConvertPreset@16", "_ConvertPreset"}) {
        EXPECT_EQ(nullptr, ::GetProcAddress(hDll, lpszOther)) << lpszOther;
    }
    EXPECT_EQ(nullptr, ::GetProcAddress(hDll, MAKEINTRESOURCEA(kExportOrdinal + 1)));
}

TEST_F(DllExportTest, TheFunctionRemovesItsSixteenBytesOfArguments) {
    const std::string strSource = Path("source.vxc");
    CopyExample(0x5A, "source.vxc");
    const std::string strDestination = Path("copy.vxa");
    const char* destinations[] = {strDestination.c_str()};
    const std::uint32_t args[4] = {reinterpret_cast<std::uint32_t>(strSource.c_str()),
                                   reinterpret_cast<std::uint32_t>(destinations), 1, 0};
    std::int32_t nResult = 0;
    EXPECT_EQ(0u,
              ArgumentBytesLeftOnStack(reinterpret_cast<void*>(Dll().Function()), args, nResult));
    // The arguments arrived in their places: the one destination was written.
    EXPECT_EQ(PRESETCONV_WROTE_0x56, nResult);
    EXPECT_TRUE(PathExists(strDestination));
}
} // namespace
