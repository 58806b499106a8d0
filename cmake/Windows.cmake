# Windows hosts: the platform layer's Win32 sources, and the run-times linked in, so that the
# library and the programs need only the system's own DLLs.
set(PRESETCONV_PLATFORM_OS win32)

if(MINGW)
    add_link_options(-static -static-libgcc -static-libstdc++)
    # Debug information in every build, which changes no code: the zip ships the DLL's apart.
    add_compile_options(-g)
endif()
# The system's headers without their rarely used parts and without the min and max macros.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)

# Programs beside the DLL, where the loader looks first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Gives TARGET, a DLL or a program, the version information Windows shows in its properties.
function(presetconv_version_info target description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL SHARED_LIBRARY)
        set(PRESETCONV_RC_FILE_TYPE VFT_DLL)
    else()
        set(PRESETCONV_RC_FILE_TYPE VFT_APP)
    endif()
    set(PRESETCONV_RC_DESCRIPTION ${description})
    set(PRESETCONV_RC_NAME $<TARGET_FILE_BASE_NAME:${target}>)
    set(PRESETCONV_RC_FILE_NAME $<TARGET_FILE_NAME:${target}>)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in @ONLY)
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc
        INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
