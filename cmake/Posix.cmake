# POSIX hosts: the platform layer's POSIX sources and the shared library's export list.
set(PRESETCONV_PLATFORM_OS posix)
set(PRESETCONV_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/../PresetConverter/NativePresetConversionServer/exports.map)
