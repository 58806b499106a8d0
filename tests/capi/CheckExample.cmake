# The C API's example against the tool: the example's copy of SOURCE for PRODUCT must equal the
# tool's copy for DESTINATION_EXTENSION, and a file that is not a preset must fail with the
# library's text.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXAMPLE} ${SOURCE} ${PRODUCT} ${WORK}/example.out
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the example ended with ${status}: ${errors}")
endif()
execute_process(COMMAND ${TOOL} ${SOURCE} ${WORK}/tool${DESTINATION_EXTENSION}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the tool ended with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/example.out
    ${WORK}/tool${DESTINATION_EXTENSION} RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "the example's copy differs from the tool's")
endif()

file(WRITE ${WORK}/text.vxa "not a preset\n")
execute_process(COMMAND ${EXAMPLE} ${WORK}/text.vxa ${PRODUCT} ${WORK}/none.out
    RESULT_VARIABLE status ERROR_VARIABLE errors)
set(expected "${WORK}/text.vxa: A SysEx message was not formatted correctly (code 32)\n")
if(NOT status EQUAL 1 OR NOT errors STREQUAL expected OR EXISTS ${WORK}/none.out)
    message(FATAL_ERROR "a file that is not a preset gave ${status} and: ${errors}")
endif()
