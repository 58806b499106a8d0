/*
 * Prints one line per call through CPresetText::Shown; Fail flushes standard output first, so that
 * the two streams keep their order.
 */
#include "ToolLines.h"

#include "frontend/PresetText.h"

#include <cstdio>

void CToolLines::Fail(const std::string& strText) {
    std::fflush(stdout);
    std::fprintf(stderr, "presetconv: %s\n", CPresetText::Shown(strText).c_str());
}

void CToolLines::Say(const std::string& strLine) {
    std::printf("%s\n", CPresetText::Shown(strLine).c_str());
}
