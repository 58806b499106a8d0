#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

// The command-line tool's side of the system it runs on: its terminal, its command line's text,
// and how the system tells two names of one file apart.

// Readies the process for the tool's run, before it starts any thread. A run ended from the
// terminal or the console (Ctrl-C, Ctrl-Break, its closing) or, on POSIX, by SIGTERM first lets
// the outputs being put in place get there, so that it leaves no temporary file and no output
// half in place, and then ends as the signal or event ends a process. On Windows, the console
// shows the tool's UTF-8 text as such while the tool runs.
void StartToolHost();

// The number the system knows this process by, unique among the processes running.
unsigned long ProcessId();

// Whether a stream is written to a terminal, where a person watches it.
bool IsTerminal(std::FILE* pStream);
// The number of columns of the terminal a stream is written to; 0 when it is none, or does not
// say.
std::size_t TerminalWidth(std::FILE* pStream);

// A path as the command line and the system's narrow calls spell it (in the process's ANSI code
// page on Windows, which the tool's manifest makes UTF-8), to the standard library's path and
// back, so that any name the system's narrow calls take survives the trip. The text of a path
// has one kind of separator: the system's own on Windows, where either kind may come in.
std::filesystem::path PathOf(const std::string& strText);
std::string TextOf(const std::filesystem::path& path);

// A path's text in the form under which two spellings of one file compare equal: the bytes as
// they are where names are bytes, the upper-case form on Windows, whose names ignore case. For
// comparing only, never to open.
std::string NameKey(std::string strPath);
