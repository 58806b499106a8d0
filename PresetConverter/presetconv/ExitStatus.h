#pragma once
// The tool's exit statuses, as --help lists them.

constexpr int kExitSuccess = 0;
// A file could not be read, converted or written, or (check) is not a valid preset.
constexpr int kExitFailure = 1;
// The command line is wrong.
constexpr int kExitUsage = 2;
