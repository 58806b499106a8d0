# Installation: the shared library with its public header, its manual page, a CMake package
# configuration and a pkg-config file for programs that link it, the licence and the notices of
# the code the binaries hold, and the presetconv tool with its manual page.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PRESETCONV_PACKAGE NativePresetConversionServer)
set(PRESETCONV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${PRESETCONV_PACKAGE})
set(PRESETCONV_LIBRARY_DIR ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/NativePresetConversionServer)

install(TARGETS NativePresetConversionServer EXPORT ${PRESETCONV_PACKAGE}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PRESETCONV_LIBRARY_DIR}/include/NativePresetConversionServer.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PRESETCONV_LIBRARY_DIR}/ConvertPreset.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../LICENSE ${CMAKE_CURRENT_LIST_DIR}/../THIRD-PARTY-NOTICES
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv)

install(EXPORT ${PRESETCONV_PACKAGE}Targets
    NAMESPACE ${PRESETCONV_PACKAGE}::
    DESTINATION ${PRESETCONV_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/${PRESETCONV_PACKAGE}Config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}Config.cmake
    INSTALL_DESTINATION ${PRESETCONV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}ConfigVersion.cmake
    DESTINATION ${PRESETCONV_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so that it holds wherever the
# installation is put (cmake --install --prefix included).
file(RELATIVE_PATH PRESETCONV_PC_TO_PREFIX
    /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" PRESETCONV_PC_TO_PREFIX "${PRESETCONV_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PRESETCONV_PACKAGE}.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PRESETCONV_PACKAGE}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET presetconv_tool)
    install(TARGETS presetconv_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/presetconv/presetconv.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # Where bash-completion looks a command's completion up, by the command's name.
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/presetconv/presetconv-completion.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME presetconv)
    # Where info --help points: the JSON form's schema, and the README that describes it: the
    # tool's manual, which is the user's README (the sources' README is the developer's).
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/presetconv-info.schema.json
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../docs/manual.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/presetconv RENAME README.md)
endif()

# The C API's shared library and header, as a component of their own that the default
# installation leaves out: cmake --install BUILD --component capi.
if(TARGET presetconv_capi)
    install(TARGETS presetconv_capi
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT capi EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/capi/include/presetconv.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT capi EXCLUDE_FROM_ALL)
endif()
