cmake_minimum_required(VERSION 3.25)
# Fails unless the DLL exports exactly one function, _ConvertPreset@16 at ordinal 1, imports
# only DLLs of the system itself, and a program linked with its import library imports the
# function under that name.
# Usage: cmake -DOBJDUMP=... -DDLL=... -DCALLER=... -P CheckExports.cmake

set(system_dlls KERNEL32.dll USER32.dll msvcrt.dll)

function(dump file out)
    execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${file} failed: ${result}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

dump(${DLL} dll)

# The export address table with its ordinal base, then the name table.
string(REGEX MATCH "Export Address Table -- Ordinal Base ([0-9]+)" _ "${dll}")
if(NOT CMAKE_MATCH_1 STREQUAL "1")
    message(FATAL_ERROR "ordinal base '${CMAKE_MATCH_1}', not 1")
endif()
string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\] [0-9a-f]+ Export RVA" entries "${dll}")
list(LENGTH entries count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${count} exported addresses, not 1: ${entries}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([^\n]+\n)*)" _ "${dll}")
string(STRIP "${CMAKE_MATCH_1}" names)
string(REGEX REPLACE "[ \t]*\n[ \t]*" ";" names "${names}")
if(NOT names STREQUAL "[   0] _ConvertPreset@16")
    message(FATAL_ERROR "exported names: '${names}', not one _ConvertPreset@16 at index 0")
endif()
string(REGEX MATCH "\\[   0\\] \\+base\\[   1\\]" ordinal_one "${dll}")
if(NOT ordinal_one)
    message(FATAL_ERROR "the export is not at ordinal 1")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dll}")
string(REPLACE "DLL Name: " "" imports "${imports}")
foreach(import IN LISTS imports)
    if(NOT import IN_LIST system_dlls)
        message(FATAL_ERROR "the DLL needs ${import}, which is not one of the system's: ${imports}")
    endif()
endforeach()
message(STATUS "exports: ${names}; imports: ${imports}")

dump(${CALLER} caller)
string(REGEX MATCH "DLL Name: NativePresetConversionServer.dll\n([^\n]+\n)*[^\n]*_ConvertPreset@16"
    imported "${caller}")
if(NOT imported)
    message(FATAL_ERROR "${CALLER} does not import _ConvertPreset@16 from NativePresetConversionServer.dll")
endif()
