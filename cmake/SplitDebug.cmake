# A CPack pre-build script of the Windows zip, on its staging folder: each stripped binary named
# in CPACK_PRESETCONV_SPLIT_DEBUG is given a debug link to the file of its debug information
# beside it (NAME.dbg), so that a debugger reads a crash report of the shipped binary with its
# sources' lines.
foreach(name IN LISTS CPACK_PRESETCONV_SPLIT_DEBUG)
    file(GLOB_RECURSE binary ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${name})
    get_filename_component(folder "${binary}" DIRECTORY)
    execute_process(COMMAND ${CPACK_PRESETCONV_OBJCOPY} --add-gnu-debuglink=${name}.dbg ${name}
        WORKING_DIRECTORY ${folder} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the debug link of ${name} in ${folder} failed: ${errors}")
    endif()
endforeach()
