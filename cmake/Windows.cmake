# Windows hosts: the platform layer's Win32 sources, and the run-times linked in, so that the
# library and the programs need only the system's own DLLs.
set(PRESETCONV_PLATFORM_OS win32)

if(MINGW)
    add_link_options(-static -static-libgcc -static-libstdc++)
endif()
# The system's headers without their rarely used parts and without the min and max macros.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)

# Programs beside the DLL, where the loader looks first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
