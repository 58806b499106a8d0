#pragma once
#include "platform/Types.h"

// Shows an error's text to the user: a modal message box with an OK button on Windows, the text
// and a newline on standard error elsewhere. Returns the button chosen (1, OK).
int ShowErrorReport(const char* lpszText, UINT nType);
