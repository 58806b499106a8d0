# Fails unless `nm -D --defined-only` lists exactly the symbols EXPECTED in the library, by name
# with their kinds ("T ConvertPreset;..."; by default the function ConvertPreset alone), each in
# the version node NODE as its default, and the node itself.
if(NOT DEFINED EXPECTED)
    set(EXPECTED "T ConvertPreset")
endif()
list(TRANSFORM EXPECTED APPEND "@@${NODE}")
list(APPEND EXPECTED "A ${NODE}")
list(SORT EXPECTED)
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
list(SORT symbols)
if(NOT symbols STREQUAL EXPECTED)
    message(FATAL_ERROR "defined dynamic symbols of ${LIBRARY}, expected only ${EXPECTED}:\n"
        "${listing}")
endif()
message(STATUS "${LIBRARY}: exports ${EXPECTED} only")
