# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686): the DLL, the tool
# and the C API's DLL.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(PRESETCONV_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
