# The functions presetconv.h declares, by name and sorted: each declaration names its function
# right after the calling convention's macro, wherever the line breaks.
# Usage: presetconv_capi_functions(HEADER OUT_VARIABLE)
function(presetconv_capi_functions header out)
    file(READ ${header} text)
    string(REGEX MATCHALL "PRESETCONV_CAPI_CALL[ \n]+presetconv_[a-z_]+\\(" declarations "${text}")
    set(functions "")
    foreach(declaration IN LISTS declarations)
        string(REGEX MATCH "presetconv_[a-z_]+" function "${declaration}")
        list(APPEND functions ${function})
    endforeach()
    list(SORT functions)
    set(${out} ${functions} PARENT_SCOPE)
endfunction()
