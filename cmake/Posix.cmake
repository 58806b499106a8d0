# POSIX hosts: the platform layer's POSIX sources.
set(PRESETCONV_PLATFORM_OS posix)
