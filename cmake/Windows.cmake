# Windows hosts: the platform layer's Win32 sources.
set(PRESETCONV_PLATFORM_OS win32)
