# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64): the C API's DLL
# for 64-bit programs.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PRESETCONV_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
