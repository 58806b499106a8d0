# The steps of the installation tests (tests/presetconv/InstallTest.cmake and
# tests/capi/InstallTest.cmake): a command that must succeed, its output in RUN_OUTPUT; and two
# files that must hold the same bytes.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
    endif()
    set(RUN_OUTPUT "${output}" PARENT_SCOPE)
endfunction()

function(expect_same_file expected actual)
    file(SHA256 ${expected} expected_hash)
    file(SHA256 ${actual} actual_hash)
    if(NOT expected_hash STREQUAL actual_hash)
        message(FATAL_ERROR "${actual} differs from ${expected}")
    endif()
endfunction()
