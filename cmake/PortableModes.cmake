# Gives every folder below FOLDER the mode 0755 and every file 0644, whatever the umask made
# them, so that an archive packed from the folder is the same under any umask:
# cmake -DFOLDER=... -P PortableModes.cmake, or as a CPack pre-build script, on its staging folder.
if(NOT DEFINED FOLDER)
    set(FOLDER ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${FOLDER}/*)
file(CHMOD ${entries}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
        WORLD_EXECUTE)
