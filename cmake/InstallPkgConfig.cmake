# Part of an installation: writes the pkg-config file PRESETCONV_PC_FILE (relative to the prefix)
# from the text PRESETCONV_PC_TEXT, after a first line that names the prefix installed to.
set(pc_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PRESETCONV_PC_FILE}")
message(STATUS "Installing: ${pc_path}")
file(READ "${PRESETCONV_PC_TEXT}" pc_text)
file(WRITE "${pc_path}" "prefix=${CMAKE_INSTALL_PREFIX}\n${pc_text}")
file(CHMOD "${pc_path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc_path}")
