#pragma once
// The damaged preset files the reader refuses, one of each kind of damage: framing, checksum,
// message count, procedure IDs, header fields, list counts, short payloads, cut records and bad
// value lead bytes. Each is made from any valid preset, so that a table of tests and a soak of
// generated presets share them, and says what ConvertPreset gives for it: its result and the
// exact text it reports (one of FailingCalls.h).

#include "support/FailingCalls.h"
#include "support/PresetBuilder.h"

#include <string>
#include <vector>

struct tagBAD_FILE {
    const char* lpszName;
    int nResult;
    // "%s" stands for the source path.
    const char* lpszReport;
    Bytes (*pfnMake)(const CPresetSpec& spec);
};

const std::vector<tagBAD_FILE>& BadFiles();

// The report with the source path in place of "%s".
std::string ExpectedReport(const char* lpszReport, const std::string& strSource);
