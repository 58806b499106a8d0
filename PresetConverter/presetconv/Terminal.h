#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

// The tool's side of the system it runs on: its terminal, and its command line's text.

// Whether a stream is written to a terminal, where a person watches it.
bool IsTerminal(std::FILE* pStream);

// A path as the command line and the system's narrow calls spell it (in the ANSI code page on
// Windows), to the standard library's path and back, so that any name the system's narrow
// calls take survives the trip.
std::filesystem::path PathOf(const std::string& strText);
std::string TextOf(const std::filesystem::path& path);
