# Explains a set of presets to every other product in the tool's three forms and checks that
# they hold together: SET "generated" is the examples and 200 presets grown from them, each of
# which converts to every product; "largest" the largest preset the format holds, whose copy
# for 0x5A cannot be written (which the run says, and fails by).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/presets)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${result}\n${errors}")
    endif()
endfunction()

set(expected 0)
if(SET STREQUAL "generated")
    run(${PRESETGEN} --examples ${EXAMPLES} ${WORK}/presets 200)
    file(GLOB examples ${EXAMPLES}/*.vx?)
    file(COPY ${examples} DESTINATION ${WORK}/presets)
else()
    run(${PRESETGEN} --examples ${EXAMPLES} --size largest ${WORK}/presets/largest.vxb)
    set(expected 1)
endif()

foreach(form json text)
    set(args explain --to all)
    if(form STREQUAL "json")
        list(APPEND args --json --svg ${WORK}/pictures)
    endif()
    execute_process(COMMAND ${TOOL} ${args} ${WORK}/presets
        OUTPUT_FILE ${WORK}/${form} ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL expected)
        message(FATAL_ERROR "explain ${args}: ${result}, not ${expected}\n${errors}")
    endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${CHECK} ${SCHEMA} ${WORK}/json ${WORK}/text
    RESULT_VARIABLE result OUTPUT_VARIABLE problems ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${problems}")
endif()
file(REMOVE_RECURSE ${WORK})
