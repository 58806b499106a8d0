# The packages users install, made with cpack in a build folder: on Linux a Debian package of
# the tool, the shared library and what a program linking it needs; in the Windows cross build
# a zip of the DLL, the tool, the header, a program calling the DLL and a README for Windows
# users. Both are named with the project's version. scripts/release.sh makes them, with the
# page, from a clean tree.

# A project that adds ours makes packages of its own.
if(NOT PROJECT_IS_TOP_LEVEL)
    return()
endif()
set(PRESETCONV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)

set(CPACK_PACKAGE_NAME presetconv)
set(CPACK_PACKAGE_VENDOR "PresetConverter developers")
# The address a package names as its maintainer's; a packager gives the real one.
set(PRESETCONV_PACKAGE_CONTACT "PresetConverter developers <dev@presetconv.example.org>"
    CACHE STRING "Maintainer of the packages, as: Name <address>")
set(CPACK_PACKAGE_CONTACT ${PRESETCONV_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert presets of the effects processor family between models")
# In lines of 80 characters at most, as Debian shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "presetconv reads a stored preset of one model of the effects processor
family (product IDs 0x56, 0x57, 0x58 and 0x5A) and writes it again in the
preset format of another model. The package holds the presetconv tool, the
shared library NativePresetConversionServer with its one function
ConvertPreset, and its header, CMake package and pkg-config file for programs
that link it.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # One folder, as a Windows user unpacks it: the DLL, the tool, the header, a program that
    # calls the DLL and the README. Only the zip holds this layout, not an installation.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME presetconv-${PROJECT_VERSION}-win32)
    set(PRESETCONV_ZIP_COMPONENT windows_zip)
    install(TARGETS NativePresetConversionServer
        RUNTIME DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
    if(TARGET presetconv_tool)
        install(TARGETS presetconv_tool
            RUNTIME DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
    endif()
    install(FILES
        ${PRESETCONV_LIBRARY_DIR}/include/NativePresetConversionServer.h
        ${PRESETCONV_PACKAGING_DIR}/convert-example.c
        DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
    configure_file(${PRESETCONV_PACKAGING_DIR}/README-Windows.txt
        ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt
        DESTINATION . COMPONENT ${PRESETCONV_ZIP_COMPONENT} EXCLUDE_FROM_ALL)
    set(CPACK_COMPONENTS_ALL ${PRESETCONV_ZIP_COMPONENT})
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    # presetconv_<version>_<arch>.deb. Configured with the prefix /usr, so that the library
    # goes into the multiarch folder; the documentation under /usr/share/doc/presetconv.
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
    # The library's folder is the loader's: its cache is updated by the trigger.
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PRESETCONV_PACKAGING_DIR}/triggers)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

    # What Debian wants beside the files, added to the staged tree: the copyright, the changelog
    # in Debian's form made from this version's entry in CHANGELOG.md, the manual page
    # compressed, and lintian's overrides for a package that is library, tool and development
    # files in one.
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)
    set(CPACK_PRESETCONV_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
    set(CPACK_PRESETCONV_COPYRIGHT ${PRESETCONV_PACKAGING_DIR}/copyright)
    set(CPACK_PRESETCONV_LINTIAN_OVERRIDES ${PRESETCONV_PACKAGING_DIR}/lintian-overrides)
    set(CPACK_PRESETCONV_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
    set(CPACK_PRESETCONV_MAN_DIR ${CMAKE_INSTALL_MANDIR})
endif()

include(CPack)
