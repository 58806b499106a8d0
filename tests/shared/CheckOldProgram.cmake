# A program linked against a library before the library had its version node runs against the
# library as built: CALLER is linked against a library of the same SONAME that defines the same
# functions without a version (stubs, never run), then run with ARGS against LIBRARY, and must
# succeed (printing EXPECTED, where given).
#
# cmake -DNM=... -DC_COMPILER=... -DLIBRARY=.../libNAME.so -DSONAME=libNAME.so.1 -DINCLUDE=...
#       -DCALLER=caller.c "-DARGS=..." [-DEXPECTED=...] -DWORK=... -DSANITIZE=ON|OFF
#       -P CheckOldProgram.cmake
include(${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/old)
run(${NM} -D --defined-only ${LIBRARY})
string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_0-9]+" functions "${RUN_OUTPUT}")
list(TRANSFORM functions REPLACE "^[0-9a-fA-F]+ T " "")
if(functions STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} defines no function")
endif()
set(stubs "")
foreach(function IN LISTS functions)
    string(APPEND stubs "void ${function}(void) {}\n")
endforeach()
file(WRITE ${WORK}/old.c "${stubs}")

get_filename_component(name ${LIBRARY} NAME_WE)
string(REGEX REPLACE "^lib" "" name ${name})
set(sanitizer_flags "")
if(SANITIZE)
    set(sanitizer_flags -fsanitize=address,undefined)
endif()
run(${C_COMPILER} -shared -fPIC -Wl,-soname,${SONAME} ${WORK}/old.c -o ${WORK}/old/lib${name}.so)
run(${C_COMPILER} ${sanitizer_flags} -I${INCLUDE} ${CALLER} -L${WORK}/old -l${name}
    -o ${WORK}/caller)
# Its references carry no version, as a program linked before the node was made.
run(readelf -V ${WORK}/caller)
if(RUN_OUTPUT MATCHES "File: ${SONAME}")
    message(FATAL_ERROR "the caller was linked against a version node of ${SONAME}")
endif()

get_filename_component(folder ${LIBRARY} DIRECTORY)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${folder} ${WORK}/caller ${ARGS})
if(DEFINED EXPECTED)
    string(STRIP "${RUN_OUTPUT}" output)
    if(NOT output STREQUAL EXPECTED)
        message(FATAL_ERROR "the caller printed ${output}, not ${EXPECTED}")
    endif()
endif()
message(STATUS "a program linked before ${SONAME} had its version node runs against it")
