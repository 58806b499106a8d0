/*
 * Sets the line said when the run is ended, and clears it on destruction.
 */
#include "EndingLine.h"

#include "frontend/PresetText.h"
#include "platform/EndingWords.h"

CEndingLine::~CEndingLine() {
    CEndingWords::Set(std::string());
}

void CEndingLine::Set(const std::string& strText) {
    CEndingWords::Set("presetconv: " + CPresetText::Shown(strText));
}
