# Installs the build into a fresh prefix, checks what is there, then builds a separate program
# against the installed library twice, once found with find_package and once with pkg-config,
# and has each convert a preset; the copies must equal those of the installed tool.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_SOURCE=... -DPRESET=... -DC_COMPILER=...
#       -DPKG_CONFIG=... -DLIBDIR=lib (the build's CMAKE_INSTALL_LIBDIR)
#       -DSANITIZE=ON|OFF -P InstallTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../shared/InstallSteps.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(installed
        bin/presetconv
        include/NativePresetConversionServer.h
        share/man/man1/presetconv.1
        share/bash-completion/completions/presetconv
        share/man/man3/ConvertPreset.3
        share/doc/presetconv/LICENSE
        share/doc/presetconv/THIRD-PARTY-NOTICES
        share/doc/presetconv/presetconv-info.schema.json
        share/doc/presetconv/presetconv-explain.schema.json
        share/doc/presetconv/README.md
        share/doc/presetconv/explain-studio-hall.png
        ${LIBDIR}/libNativePresetConversionServer.so
        ${LIBDIR}/cmake/NativePresetConversionServer/NativePresetConversionServerConfig.cmake
        ${LIBDIR}/pkgconfig/NativePresetConversionServer.pc)
    if(NOT EXISTS ${prefix}/${installed})
        message(FATAL_ERROR "not installed: ${installed}")
    endif()
endforeach()

# What the installed tool writes is the reference.
run(${prefix}/bin/presetconv ${PRESET} ${WORK_DIR}/tool.vxb ${WORK_DIR}/tool.vxc)

set(sanitizer_flags "")
if(SANITIZE)
    set(sanitizer_flags "-fsanitize=address,undefined")
endif()

# find_package
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/consumer-build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    "-DCMAKE_C_FLAGS=${sanitizer_flags}" "-DCMAKE_EXE_LINKER_FLAGS=${sanitizer_flags}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
run(${WORK_DIR}/consumer-build/consumer ${PRESET} ${WORK_DIR}/package.vxb ${WORK_DIR}/package.vxc)
string(STRIP "${RUN_OUTPUT}" result)
if(NOT result STREQUAL "6")
    message(FATAL_ERROR "ConvertPreset through find_package gave ${result}, not 6 (0x57 and 0x5A)")
endif()
expect_same_file(${WORK_DIR}/tool.vxb ${WORK_DIR}/package.vxb)
expect_same_file(${WORK_DIR}/tool.vxc ${WORK_DIR}/package.vxc)

# pkg-config
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
# The prefix installed to, as it stands, which pkg-config leaves unsaid where it is the system's.
run(${PKG_CONFIG} --variable=prefix NativePresetConversionServer)
string(STRIP "${RUN_OUTPUT}" pc_prefix)
if(NOT pc_prefix STREQUAL prefix)
    message(FATAL_ERROR "the pkg-config file's prefix is ${pc_prefix}, not ${prefix}")
endif()
run(${PKG_CONFIG} --cflags --libs NativePresetConversionServer)
separate_arguments(pc_flags UNIX_COMMAND "${RUN_OUTPUT}")
separate_arguments(sanitizer_list UNIX_COMMAND "${sanitizer_flags}")
run(${C_COMPILER} ${sanitizer_list} ${CONSUMER_SOURCE}/consumer.c ${pc_flags}
    -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/pkg-consumer)
run(${WORK_DIR}/pkg-consumer ${PRESET} ${WORK_DIR}/pkg.vxc)
string(STRIP "${RUN_OUTPUT}" result)
if(NOT result STREQUAL "4")
    message(FATAL_ERROR "ConvertPreset through pkg-config gave ${result}, not 4 (0x5A)")
endif()
expect_same_file(${WORK_DIR}/tool.vxc ${WORK_DIR}/pkg.vxc)
