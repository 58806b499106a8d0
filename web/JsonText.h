#pragma once
#include <string>
#include <utility>
#include <vector>

// The JSON of the page's answers, put together from parts that are JSON already.
class CJsonText {
public:
    using Members = std::vector<std::pair<std::string, std::string>>;

    // A string, quoted, with quotes, backslashes and control characters escaped; other bytes
    // (UTF-8) as they are.
    static std::string String(const std::string& str);
    static std::string Number(long long nValue);
    static std::string Object(const Members& members);
    static std::string Array(const std::vector<std::string>& items);
    static std::string StringArray(const std::vector<std::string>& items);
};
