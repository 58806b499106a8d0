# Run by cpack on the Debian package's staged tree before it is packed: adds what Debian wants
# beside the installed files, the copyright, the changelog in Debian's form (made from this
# version's entry in CHANGELOG.md) and lintian's overrides, and compresses the changelog and the
# manual page as its policy asks.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_PRESETCONV_DOC_DIR})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_PRESETCONV_COPYRIGHT} ${doc}/copyright)
set(overrides ${root}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_PRESETCONV_LINTIAN_OVERRIDES} ${overrides}/${CPACK_PACKAGE_NAME})

# This version's entry: "## VERSION (YYYY-MM-DD)", then "- " items and their indented lines.
file(STRINGS ${CPACK_PRESETCONV_CHANGELOG} lines)
set(entry "")
set(date "")
set(inside FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
        set(inside FALSE)
        if(line MATCHES "^## ${CPACK_PACKAGE_VERSION} \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
            set(date ${CMAKE_MATCH_1})
            set(inside TRUE)
        endif()
    elseif(inside AND line MATCHES "^- (.*)")
        string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
    elseif(inside AND line MATCHES "^  +(.*)")
        string(APPEND entry "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
if(date STREQUAL "" OR entry STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no entry for ${CPACK_PACKAGE_VERSION}")
endif()
execute_process(COMMAND date -u -R -d ${date} OUTPUT_VARIABLE stamp
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${doc}/changelog
    "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n${entry}\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${stamp}\n")

foreach(file ${doc}/changelog ${root}/${CPACK_PRESETCONV_MAN_DIR}/man1/presetconv.1)
    execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# Whatever the umask that made the sources.
file(CHMOD ${doc}/copyright ${doc}/changelog.gz ${overrides}/${CPACK_PACKAGE_NAME}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
