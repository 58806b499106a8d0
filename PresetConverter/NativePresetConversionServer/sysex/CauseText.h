#pragma once
// The fixed text of a cause number: its row of a table, or the table's text for any other cause,
// negative ones included.

template <int N>
const char* CauseText(const char* const (&texts)[N], const char* lpszUnknown, int nCause) {
    return nCause >= 0 && nCause < N ? texts[nCause] : lpszUnknown;
}
