#pragma once
#include <string>
#include <vector>

// A JSON document as the front ends give it to programs: null, true or false, integers, strings
// (UTF-8), arrays and objects whose members keep the order they were added in. Written compact,
// or indented as `presetconv info --json` prints it.
class CJsonValue {
public:
    CJsonValue() = default; // null
    CJsonValue(bool bValue);
    CJsonValue(int nValue);
    CJsonValue(long long nValue);
    CJsonValue(std::string strValue);
    CJsonValue(const char* lpszValue);

    static CJsonValue Array();
    static CJsonValue Object();
    // Appends an item to an array.
    CJsonValue& Add(CJsonValue value);
    // Appends a member to an object.
    CJsonValue& Set(std::string strName, CJsonValue value);

    // With nIndent spaces a level, a member or an item to a line; all on one line without
    // spaces when nIndent is negative. nLevel is the level it stands at in a document that is
    // written a piece at a time.
    std::string Dump(int nIndent = -1, int nLevel = 0) const;

private:
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };

    void Write(std::string& strText, int nIndent, int nLevel) const;
    static void WriteString(std::string& strText, const std::string& str);

    Kind m_nKind = kNull;
    long long m_nNumber = 0; // also a boolean's value
    std::string m_str;
    std::vector<std::string> m_names; // an object's, one for each item
    std::vector<CJsonValue> m_items;
};
