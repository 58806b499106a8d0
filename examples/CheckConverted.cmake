# Converts every example preset to every other product with the tool into a fresh folder and
# fails unless each copy has the digest that DIGESTS gives for its name (sha256sum's form, which
# the Debian package's tests check the installed tool and libraries against); with -DWRITE=ON
# writes DIGESTS from the copies instead.
#
# cmake -DTOOL=presetconv -DEXAMPLES=examples -DOUTPUT=folder -DDIGESTS=converted.sha256
#       [-DWRITE=ON] -P CheckConverted.cmake
file(REMOVE_RECURSE ${OUTPUT})
file(GLOB examples ${EXAMPLES}/*.vxa ${EXAMPLES}/*.vxb ${EXAMPLES}/*.vxc ${EXAMPLES}/*.vxd)
if(examples STREQUAL "")
    message(FATAL_ERROR "no example presets in ${EXAMPLES}")
endif()
execute_process(COMMAND ${TOOL} convert --to all -q -o ${OUTPUT} ${examples}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "presetconv convert --to all failed: ${result}")
endif()

file(GLOB copies RELATIVE ${OUTPUT} ${OUTPUT}/*)
# The record the tool keeps of its outputs there is no copy.
list(FILTER copies EXCLUDE REGEX "^\\.presetconv-record$")
list(SORT copies)
set(listing "")
foreach(name IN LISTS copies)
    file(SHA256 ${OUTPUT}/${name} digest)
    string(APPEND listing "${digest}  ${name}\n")
endforeach()
if(WRITE)
    file(WRITE ${DIGESTS} "${listing}")
    return()
endif()
file(READ ${DIGESTS} committed)
if(NOT listing STREQUAL committed)
    message(FATAL_ERROR "the examples' copies are no longer those of ${DIGESTS} "
        "(cmake --build <build> --target examples_regenerate rewrites it where the change of the "
        "conversion is meant):\n${listing}")
endif()
list(LENGTH copies count)
message(STATUS "${count} copies of the examples: the digests of ${DIGESTS}")
