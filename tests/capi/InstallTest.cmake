# Installs the build into a fresh prefix with a plain cmake --install, and checks what the C API
# brings: its header, and a manual page for every function the header declares (giving the
# version, and read by groff without a warning), every constant of the header given with its
# value; then builds the C API's example against the
# installed library twice, once found with find_package and once with pkg-config, and has each
# convert a preset: the copies must equal those of the installed tool.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DHEADER=... -DEXAMPLE=... -DCONSUMER_SOURCE=...
#       -DPRESET=... -DPRODUCT=0x57 -DEXTENSION=.vxb -DVERSION=... -DC_COMPILER=...
#       -DPKG_CONFIG=... -DGROFF=... -DLIBDIR=lib (the build's CMAKE_INSTALL_LIBDIR)
#       -DSANITIZE=ON|OFF -P InstallTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../shared/InstallSteps.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(installed include/presetconv.h ${LIBDIR}/libpresetconv.so
        ${LIBDIR}/cmake/presetconv/presetconvConfig.cmake ${LIBDIR}/pkgconfig/presetconv.pc)
    if(NOT EXISTS ${prefix}/${installed})
        message(FATAL_ERROR "not installed: ${installed}")
    endif()
endforeach()

# A page for the library, and one for each function the header declares.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CApiFunctions.cmake)
presetconv_capi_functions(${HEADER} functions)
set(pages presetconv ${functions})
list(LENGTH pages count)
if(count LESS 10)
    message(FATAL_ERROR "only ${count} functions found in ${HEADER}: its form changed")
endif()
foreach(page IN LISTS pages)
    set(path ${prefix}/share/man/man3/${page}.3)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "no manual page ${page}(3) installed")
    endif()
    file(READ ${path} text)
    string(TOUPPER ${page} title)
    if(NOT text MATCHES "^\\.TH ${title} 3 \"[0-9]+\" \"presetconv ${VERSION}\"")
        message(FATAL_ERROR "${page}(3) does not give its name and the version ${VERSION}")
    endif()
    if(NOT page STREQUAL "presetconv" AND NOT text MATCHES "\n\\.BI? \"[^\"]*[ *]${page}\\(")
        message(FATAL_ERROR "${page}(3) shows no synopsis of ${page}")
    endif()
    if(GROFF)
        execute_process(COMMAND ${GROFF} -man -ww -z ${path} RESULT_VARIABLE result
            ERROR_VARIABLE warnings)
        if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
            message(FATAL_ERROR "${page}(3) does not read cleanly:\n${warnings}")
        endif()
    endif()
endforeach()

# Every constant of the header, on the pages with its value (".BR NAME " (VALUE)"").
file(GLOB installed_pages ${prefix}/share/man/man3/presetconv*.3)
set(all_pages "")
foreach(path IN LISTS installed_pages)
    file(READ ${path} text)
    string(APPEND all_pages "${text}")
endforeach()
file(STRINGS ${HEADER} defines REGEX "^#define PRESETCONV_[A-Z0-9_]+ \\(?-?[0-9]")
foreach(define IN LISTS defines)
    string(REGEX MATCH "^#define (PRESETCONV_[A-Z0-9_]+) \\(?(-?[0-9]+)" _ "${define}")
    set(name ${CMAKE_MATCH_1})
    set(value ${CMAKE_MATCH_2})
    string(REPLACE "-" "\\-" shown "${value}")
    string(FIND "${all_pages}" "${name} \" (${shown})\"" at)
    if(name MATCHES "^PRESETCONV_VERSION_")
        string(FIND "${all_pages}" "${name}" at)
    endif()
    if(at EQUAL -1)
        message(FATAL_ERROR "no manual page gives ${name} (${value})")
    endif()
endforeach()
list(LENGTH defines count)
if(count LESS 12)
    message(FATAL_ERROR "only ${count} of the header's constants found: its form changed")
endif()

# What the installed tool writes is the reference.
run(${prefix}/bin/presetconv ${PRESET} ${WORK_DIR}/tool${EXTENSION})

set(sanitizer_flags "")
if(SANITIZE)
    set(sanitizer_flags "-fsanitize=address,undefined")
endif()

# find_package
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/consumer-build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DEXAMPLE_SOURCE=${EXAMPLE}
    "-DCMAKE_C_FLAGS=${sanitizer_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${sanitizer_flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
run(${WORK_DIR}/consumer-build/consumer ${PRESET} ${PRODUCT} ${WORK_DIR}/package${EXTENSION})
expect_same_file(${WORK_DIR}/tool${EXTENSION} ${WORK_DIR}/package${EXTENSION})

# pkg-config
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs presetconv)
separate_arguments(pc_flags UNIX_COMMAND "${RUN_OUTPUT}")
separate_arguments(sanitizer_list UNIX_COMMAND "${sanitizer_flags}")
run(${C_COMPILER} ${sanitizer_list} ${EXAMPLE} ${pc_flags} -Wl,-rpath,${prefix}/${LIBDIR}
    -o ${WORK_DIR}/pkg-consumer)
run(${WORK_DIR}/pkg-consumer ${PRESET} ${PRODUCT} ${WORK_DIR}/pkg${EXTENSION})
expect_same_file(${WORK_DIR}/tool${EXTENSION} ${WORK_DIR}/pkg${EXTENSION})
