#pragma once
// Calls of ConvertPreset that fail and write nothing: sources that cannot be read, conversions
// that the preset makes fail, and destinations that cannot be written. Each gives its result and
// the one text it reports. The driver's tests run them with every report argument, the catalogue
// of bad input checks that they change no file.

#include "support/PresetBuilder.h"

#include <string>
#include <vector>

// The texts ConvertPreset reports.
extern const char kBadFormatText[];
extern const char kBadProcedureText[];
extern const char kCorruptText[];
extern const char kWrongCountText[];
extern const char kBadCountText[];
extern const char kInvalidArgumentText[];
extern const char kOutOfMemoryText[];

// A file the system opens as a regular file but cannot read.
extern const char kUnreadableFile[];

struct tagFAILING_CALL {
    std::string strSource;
    std::vector<std::string> destinations;
    std::string strReport; // the one text shown
};

struct tagFAILING_CALL_CASE {
    const char* lpszName;
    int nResult;
    // Sets up the call in the folder.
    tagFAILING_CALL (*pfnMake)(const CTempDir& dir);
};

const std::vector<tagFAILING_CALL_CASE>& FailingCalls();
// Whether the case can be set up on this system.
bool CanMake(const tagFAILING_CALL_CASE& c);

// The path in double quotes, as reports show it.
std::string Quoted(const std::string& strPath);
// A preset of 0x56 with blocks and nothing else, which fails to convert wherever a test makes
// it.
CPresetSpec BlockedPreset();
// The example of 0x56 as bytes, which converts to every product; read once, so that a part of a
// test run as another user (UnprivilegedRun.h) finds it read already.
const Bytes& ExampleSourceBytes();
// The source a test converts, as source.vxa in the folder: these bytes, this preset or the
// example.
std::string Source(const CTempDir& dir, const Bytes& bytes);
std::string Source(const CTempDir& dir, const CPresetSpec& spec);
std::string ExampleSource(const CTempDir& dir);
