# Installation: the shared library with its public header, its manual page, a CMake package
# configuration and a pkg-config file for programs that link it; the C API's library likewise,
# with a manual page for each function; the licence and the notices of the code the binaries
# hold, and the presetconv tool with its manual page.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PRESETCONV_LIBRARY_DIR ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/NativePresetConversionServer)
set(PRESETCONV_CAPI_DIR ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/capi)

# How other programs find a library whose target is installed in the export set NAMETargets: the
# CMake package NAME, with the imported target NAME::TARGET (its header HEADER), and the
# pkg-config file NAME.pc (-lLIBRARY), both in COMPONENT.
function(presetconv_install_package NAME)
    cmake_parse_arguments(PARSE_ARGV 1 package "" "TARGET;LIBRARY;HEADER;SUMMARY;COMPONENT" "")
    set(PRESETCONV_PACKAGE_NAME ${NAME})
    set(PRESETCONV_PACKAGE_TARGET ${package_TARGET})
    set(PRESETCONV_PACKAGE_LIBRARY ${package_LIBRARY})
    set(PRESETCONV_PACKAGE_HEADER ${package_HEADER})
    set(PRESETCONV_PACKAGE_SUMMARY ${package_SUMMARY})
    set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${NAME})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/package/${NAME})
    install(EXPORT ${NAME}Targets NAMESPACE ${NAME}:: DESTINATION ${package_dir}
        COMPONENT ${package_COMPONENT})
    configure_package_config_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LibraryConfig.cmake.in
        ${generated}/${NAME}Config.cmake INSTALL_DESTINATION ${package_dir})
    write_basic_package_version_file(${generated}/${NAME}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${generated}/${NAME}Config.cmake ${generated}/${NAME}ConfigVersion.cmake
        DESTINATION ${package_dir} COMPONENT ${package_COMPONENT})
    # The pkg-config file names the prefix that the installation is made to (cmake --install
    # --prefix included) as it stands, so that pkg-config leaves a system's own folders unsaid
    # (no -I/usr/include): written where it is installed, when that prefix is known.
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Library.pc.in ${generated}/${NAME}.pc.in @ONLY)
    install(CODE "set(PRESETCONV_PC_TEXT \"${generated}/${NAME}.pc.in\")
        set(PRESETCONV_PC_FILE \"${CMAKE_INSTALL_LIBDIR}/pkgconfig/${NAME}.pc\")
        include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallPkgConfig.cmake\")"
        COMPONENT ${package_COMPONENT})
endfunction()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/../LICENSE ${CMAKE_CURRENT_LIST_DIR}/../THIRD-PARTY-NOTICES
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv)
# The shared library, which a 64-bit Windows build does not make.
if(TARGET NativePresetConversionServer)
    install(TARGETS NativePresetConversionServer EXPORT NativePresetConversionServerTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PRESETCONV_LIBRARY_DIR}/include/NativePresetConversionServer.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(FILES ${PRESETCONV_LIBRARY_DIR}/ConvertPreset.3
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
    presetconv_install_package(NativePresetConversionServer
        TARGET NativePresetConversionServer LIBRARY NativePresetConversionServer
        HEADER NativePresetConversionServer.h COMPONENT Unspecified
        SUMMARY "Converts stored presets of the effects processor family between its models")
endif()

if(TARGET presetconv_tool)
    install(TARGETS presetconv_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/presetconv/presetconv.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # Where bash-completion looks a command's completion up, by the command's name.
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/presetconv/presetconv-completion.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME presetconv)
    # Where info --help and explain --help point: the JSON forms' schemas, and the README that
    # describes them: the tool's manual, which is the user's README (the sources' README is the
    # developer's).
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/presetconv-info.schema.json
        ${CMAKE_CURRENT_LIST_DIR}/../docs/presetconv-explain.schema.json
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/manual.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv RENAME README.md)
    # The picture the manual shows, beside it.
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/explain-studio-hall.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv)
endif()

# The C API: libpresetconv with its header and a manual page for each function, found as the
# CMake package presetconv (the target presetconv::presetconv) or with pkg-config (presetconv), in
# the plain installation; the component capi names its files alone (cmake --install BUILD
# --component capi).
if(TARGET presetconv_capi)
    install(TARGETS presetconv_capi EXPORT presetconvTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT capi
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT capi
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT capi)
    install(FILES ${PRESETCONV_CAPI_DIR}/include/presetconv.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT capi)
    file(GLOB PRESETCONV_CAPI_PAGES CONFIGURE_DEPENDS ${PRESETCONV_CAPI_DIR}/man/*.3)
    install(FILES ${PRESETCONV_CAPI_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT capi)
    presetconv_install_package(presetconv TARGET presetconv LIBRARY presetconv HEADER presetconv.h
        COMPONENT capi
        SUMMARY "Converts presets of the effects processor family held in memory, and tells what they hold")
endif()
