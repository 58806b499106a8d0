# What both Windows cross builds share, for the MinGW-w64 of PRESETCONV_MINGW_TRIPLET (Debian's
# g++-mingw-w64-i686 or g++-mingw-w64-x86-64). The POSIX-thread flavour of the compiler is used
# throughout, since the test framework needs its threads.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PRESETCONV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRESETCONV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PRESETCONV_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${PRESETCONV_MINGW_TRIPLET}-objdump CACHE FILEPATH "objdump of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${PRESETCONV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine when it is there; with Debian's wine64 beside wine32, one launcher
# runs programs of either width.
find_program(PRESETCONV_WINE NAMES wine wine-stable)
if(PRESETCONV_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PRESETCONV_WINE})
endif()
