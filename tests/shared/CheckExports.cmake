# Fails unless `nm -D --defined-only` lists exactly one symbol in the library: the function
# ConvertPreset.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${result}")
endif()
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" lines "${listing}")
set(symbols "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
        list(APPEND symbols "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    endif()
endforeach()
if(NOT symbols STREQUAL "T ConvertPreset")
    message(FATAL_ERROR "defined dynamic symbols of ${LIBRARY}, expected only the function "
        "ConvertPreset (T):\n${listing}")
endif()
message(STATUS "${LIBRARY}: exports ConvertPreset only")
