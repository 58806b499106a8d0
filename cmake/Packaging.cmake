# The Windows zip, made with cpack in the 32-bit Windows cross build: one folder, as a Windows user
# unpacks it, with the DLL and its import libraries for MinGW-w64 and for Microsoft's linker, the
# module-definition file they are made from, the tool, the header, a program that loads the DLL,
# the C API's DLL with its header, its import libraries and its module-definition file (the
# 32-bit DLL beside the other, the 64-bit one in x64\, from the 64-bit build's folder, which
# PRESETCONV_WINDOWS64_BUILD names), the example presets, the README for Windows, the licence,
# the notices, the changelog and how to report a fault (SECURITY.txt). Named with the project's
# version. scripts/release.sh makes it, with the Debian packages (debian/) and the page, from a
# clean tree.

# A project that adds ours makes packages of its own; Linux's packages are Debian's own build.
if(NOT PROJECT_IS_TOP_LEVEL OR NOT WIN32)
    return()
endif()
set(PRESETCONV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
set(PRESETCONV_ZIP_COMPONENT windows_zip)

# The import library NAME.lib for Microsoft's linker, made from the module-definition file DEF in
# its form: names imported as they stand (lld-link gives only the library when it has no objects
# to link). Without lld-link the zip lacks it, which the release's tests catch.
find_program(PRESETCONV_LLD_LINK lld-link)
if(NOT PRESETCONV_LLD_LINK)
    message(WARNING "No lld-link (Debian's lld): the zip will hold no .lib for Microsoft's linker")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PRESETCONV_MSVC_MACHINE x64)
else()
    set(PRESETCONV_MSVC_MACHINE x86)
endif()
function(presetconv_msvc_import_library name def)
    if(NOT PRESETCONV_LLD_LINK)
        return()
    endif()
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/${name}.lib)
    add_custom_command(OUTPUT ${lib}
        COMMAND ${PRESETCONV_LLD_LINK} -def:${def} -machine:${PRESETCONV_MSVC_MACHINE}
            -out:${CMAKE_CURRENT_BINARY_DIR}/${name}-msvc-import.dll -implib:${lib}
        DEPENDS ${def}
        COMMENT "Making ${name}.lib, the import library for Microsoft's linker"
        VERBATIM)
    add_custom_target(${name}_msvc_import_library ALL DEPENDS ${lib})
    install(FILES ${lib} DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
endfunction()

if(TARGET presetconv_capi)
    install(TARGETS presetconv_capi
        RUNTIME DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL
        ARCHIVE DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
    presetconv_msvc_import_library(presetconv ${PRESETCONV_CAPI_DEF})
endif()
# The 64-bit build gives the zip its x64 folder, the C API's DLL alone; the 32-bit build's cpack
# makes the zip.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    return()
endif()
set(PRESETCONV_WINDOWS64_BUILD "" CACHE PATH
    "The 64-bit Windows build (the windows64 preset's) whose C API the zip holds in x64")

set(CPACK_PACKAGE_NAME presetconv)
set(CPACK_PACKAGE_VENDOR "the presetconv authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert presets of the effects processor family between models")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME presetconv-${PROJECT_VERSION}-win32)
# The DLL, stripped, names its debug information beside it (NativePresetConversionServer.dll.dbg,
# below) for crash reports; and the zip's modes are the same under any umask (Windows takes none).
set(CPACK_PRESETCONV_SPLIT_DEBUG NativePresetConversionServer.dll)
set(CPACK_PRESETCONV_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SplitDebug.cmake
    ${CMAKE_CURRENT_LIST_DIR}/PortableModes.cmake)

presetconv_msvc_import_library(NativePresetConversionServer
    ${PRESETCONV_PACKAGING_DIR}/NativePresetConversionServer.def)

install(TARGETS NativePresetConversionServer
    RUNTIME DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL
    ARCHIVE DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
# The DLL's debug information, as MinGW's objcopy keeps it apart.
set(PRESETCONV_DLL_DEBUG ${CMAKE_CURRENT_BINARY_DIR}/NativePresetConversionServer.dll.dbg)
add_custom_command(OUTPUT ${PRESETCONV_DLL_DEBUG}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:NativePresetConversionServer>
        ${PRESETCONV_DLL_DEBUG}
    DEPENDS NativePresetConversionServer
    COMMENT "Keeping the DLL's debug information apart"
    VERBATIM)
add_custom_target(presetconv_dll_debug ALL DEPENDS ${PRESETCONV_DLL_DEBUG})
install(FILES ${PRESETCONV_DLL_DEBUG}
    DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
if(TARGET presetconv_tool)
    install(TARGETS presetconv_tool
        RUNTIME DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
endif()
install(FILES
    ${PRESETCONV_LIBRARY_DIR}/include/NativePresetConversionServer.h
    ${PRESETCONV_PACKAGING_DIR}/NativePresetConversionServer.def
    ${PRESETCONV_PACKAGING_DIR}/convert-example.c
    ${PRESETCONV_CAPI_DIR}/include/presetconv.h
    ${PRESETCONV_CAPI_DEF}
    DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
file(GLOB PRESETCONV_EXAMPLE_PRESETS ${PROJECT_SOURCE_DIR}/examples/*.vx?)
install(FILES ${PRESETCONV_EXAMPLE_PRESETS}
    DESTINATION examples COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
# The texts with Windows' line ends, as .txt files that open on a double click.
set(PRESETCONV_ZIP_TEXTS ${PRESETCONV_PACKAGING_DIR}/README-Windows.txt
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/SECURITY.md)
set(PRESETCONV_ZIP_TEXT_NAMES README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt CHANGELOG.txt
    SECURITY.txt)
foreach(text IN ZIP_LISTS PRESETCONV_ZIP_TEXTS PRESETCONV_ZIP_TEXT_NAMES)
    configure_file(${text_0} ${CMAKE_CURRENT_BINARY_DIR}/zip/${text_1} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zip/${text_1}
        DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
endforeach()
set(CPACK_COMPONENTS_ALL ${PRESETCONV_ZIP_COMPONENT})
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};${PRESETCONV_ZIP_COMPONENT};/")
if(PRESETCONV_WINDOWS64_BUILD)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
        "${PRESETCONV_WINDOWS64_BUILD};${PROJECT_NAME};${PRESETCONV_ZIP_COMPONENT};/x64")
else()
    message(WARNING "No PRESETCONV_WINDOWS64_BUILD: the zip will hold no 64-bit C API")
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)

include(CPack)
