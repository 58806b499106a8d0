// The functions the page calls. Each answer stays valid until the next call.
#include "WebConverter.h"

#include <emscripten/emscripten.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
std::string& Answer() {
    static std::string strAnswer;
    return strAnswer;
}

const char* Give(std::string strAnswer) {
    Answer() = std::move(strAnswer);
    return Answer().c_str();
}
} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* web_describe(const char* lpszPath) {
    return Give(CWebConverter::Describe(lpszPath));
}

// The destinations one to a line.
EMSCRIPTEN_KEEPALIVE const char* web_convert(const char* lpszSource, const char* lpszDestinations) {
    std::vector<std::string> destinations;
    std::istringstream lines(lpszDestinations);
    for (std::string strLine; std::getline(lines, strLine);) {
        destinations.push_back(strLine);
    }
    return Give(CWebConverter::Convert(lpszSource, destinations));
}

EMSCRIPTEN_KEEPALIVE const char* web_explain(const char* lpszSource, int nProduct) {
    return Give(CWebConverter::Explain(lpszSource, nProduct));
}
}
