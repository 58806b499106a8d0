#pragma once
#include <string>

// While it lives, the line a signal or the console that ends the run says of the work in hand
// (which preset was cut, what was received), in the form of the tool's failure lines.
class CEndingLine {
public:
    CEndingLine() = default;
    CEndingLine(const CEndingLine&) = delete;
    CEndingLine& operator=(const CEndingLine&) = delete;
    ~CEndingLine();

    // The state of the work now: "stopped: b.vxb was cut after 3 of its 9 messages".
    void Set(const std::string& strText);
};
