#include "OutputRecord.h"

#include <charconv>
#include <cstdlib>
#include <vector>

const char* const COutputRecord::kFileName = ".presetconv-record";

namespace {
const char* const kFormatLead = "presetconv output record, format ";
const char* const kFormat = "1";
const char* const kOutputWord = "output";
const char* const kEndWord = "end";
constexpr char kField = '\t';
constexpr char kLine = '\n';
constexpr char kEscape = '\\';
constexpr std::size_t kOutputFields = 9;
constexpr std::size_t kEndFields = 2;
constexpr int kDecimal = 10;
constexpr std::size_t kNumberDigits = 24; // a 64-bit number's, and its sign
constexpr std::size_t kLineBytes = 160;   // an output's line, about

// The characters a name cannot hold as they are, and their letters after the escape.
struct tagESCAPE {
    char c;
    char cLetter;
};
constexpr tagESCAPE kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

void AppendEscaped(std::string& strText, const std::string& strName) {
    for (const char c : strName) {
        const tagESCAPE* pEscape = nullptr;
        for (const tagESCAPE& escape : kEscapes) {
            pEscape = c == escape.c ? &escape : pEscape;
        }
        if (pEscape != nullptr) {
            strText += kEscape;
            strText += pEscape->cLetter;
        } else {
            strText += c;
        }
    }
}

template <class TNumber> void AppendNumber(std::string& strText, TNumber nValue) {
    char szNumber[kNumberDigits];
    const std::to_chars_result result = std::to_chars(szNumber, szNumber + sizeof szNumber, nValue);
    strText.append(szNumber, result.ptr);
}

bool Unescaped(const std::string& strText, std::string& strName) {
    strName.clear();
    for (std::size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] != kEscape) {
            strName += strText[i];
            continue;
        }
        if (++i == strText.size()) {
            return false;
        }
        bool bKnown = false;
        for (const tagESCAPE& escape : kEscapes) {
            if (strText[i] == escape.cLetter) {
                strName += escape.c;
                bKnown = true;
            }
        }
        if (!bKnown) {
            return false;
        }
    }
    return !strName.empty();
}

std::vector<std::string> Fields(const std::string& strLine) {
    std::vector<std::string> fields;
    std::size_t nStart = 0;
    for (std::size_t nTab; (nTab = strLine.find(kField, nStart)) != std::string::npos;) {
        fields.push_back(strLine.substr(nStart, nTab - nStart));
        nStart = nTab + 1;
    }
    fields.push_back(strLine.substr(nStart));
    return fields;
}

// A decimal number, all of the text; a negative one where bSigned.
template <class TNumber> bool Number(const std::string& strText, bool bSigned, TNumber& nValue) {
    if (strText.empty() || (!bSigned && strText[0] == '-')) {
        return false;
    }
    char* pEnd = nullptr;
    nValue = static_cast<TNumber>(bSigned ? std::strtoll(strText.c_str(), &pEnd, kDecimal)
                                          : std::strtoull(strText.c_str(), &pEnd, kDecimal));
    return pEnd == strText.c_str() + strText.size();
}

bool ReadEntry(const std::vector<std::string>& fields, COutputRecord::tagENTRY& entry) {
    return fields.size() == kOutputFields && Unescaped(fields[1], entry.strOutput) &&
           Number(fields[2], false, entry.stamp.nSize) &&
           Number(fields[3], true, entry.stamp.nModified) &&
           Number(fields[4], false, entry.stamp.identity.m_nVolume) &&
           Number(fields[5], false, entry.stamp.identity.m_nIndex) &&
           CDigest::FromText(fields[6], entry.output) && Unescaped(fields[7], entry.strSource) &&
           CDigest::FromText(fields[8], entry.source);
}
} // namespace

COutputRecord::tagSTAMP COutputRecord::tagSTAMP::Of(const CPathStatus& status) {
    return {status.m_nSize, status.m_nModified, status.m_identity};
}

COutputRecord::State COutputRecord::Read(const std::string& strText, LONGLONG nWritten) {
    m_entries.clear();
    m_nWritten = nWritten;
    m_strFormat.clear();
    m_strDamage.clear();
    const std::size_t nFirstEnd = strText.find(kLine);
    const std::string strFirst = strText.substr(0, nFirstEnd);
    const std::string strLead = kFormatLead;
    if (nFirstEnd == std::string::npos && strLead.compare(0, strFirst.size(), strFirst) == 0) {
        m_nState = kDamaged; // cut short in its first line, or empty
        m_strDamage = "it ends before its last line";
        return m_nState;
    }
    if (strFirst.compare(0, strLead.size(), strLead) != 0) {
        m_nState = kForeign;
        return m_nState;
    }
    m_strFormat = strFirst.substr(strLead.size());
    unsigned long nFormat = 0;
    if (m_strFormat != kFormat) {
        const bool bNumber = Number(m_strFormat, false, nFormat);
        m_nState =
            bNumber && nFormat > std::strtoul(kFormat, nullptr, kDecimal) ? kNewer : kForeign;
        return m_nState;
    }
    m_nState = kDamaged;
    std::size_t nAt = nFirstEnd == std::string::npos ? strText.size() : nFirstEnd + 1;
    for (int nLine = 2;; ++nLine) {
        const std::size_t nEnd = strText.find(kLine, nAt);
        if (nEnd == std::string::npos) {
            m_strDamage = "it ends before its last line";
            m_entries.clear();
            return m_nState;
        }
        const std::vector<std::string> fields = Fields(strText.substr(nAt, nEnd - nAt));
        if (fields[0] == kEndWord) {
            CDigest check;
            if (fields.size() != kEndFields || !CDigest::FromText(fields[1], check) ||
                check != CDigest(strText.data(), nAt) || nEnd + 1 != strText.size()) {
                m_strDamage = "its check on line " + std::to_string(nLine) + " does not match";
                m_entries.clear();
                return m_nState;
            }
            m_nState = kRead;
            return m_nState;
        }
        tagENTRY entry;
        if (fields[0] != kOutputWord || !ReadEntry(fields, entry)) {
            m_strDamage = "line " + std::to_string(nLine) + " is not an output's";
            m_entries.clear();
            return m_nState;
        }
        m_entries[entry.strOutput] = std::move(entry);
        nAt = nEnd + 1;
    }
}

std::string COutputRecord::Text() const {
    std::string strText = std::string(kFormatLead) + kFormat + kLine;
    strText.reserve(m_entries.size() * kLineBytes);
    for (const auto& [strName, entry] : m_entries) {
        strText += kOutputWord;
        strText += kField;
        AppendEscaped(strText, entry.strOutput);
        strText += kField;
        AppendNumber(strText, entry.stamp.nSize);
        strText += kField;
        AppendNumber(strText, entry.stamp.nModified);
        strText += kField;
        AppendNumber(strText, entry.stamp.identity.m_nVolume);
        strText += kField;
        AppendNumber(strText, entry.stamp.identity.m_nIndex);
        strText += kField;
        entry.output.AppendText(strText);
        strText += kField;
        AppendEscaped(strText, entry.strSource);
        strText += kField;
        entry.source.AppendText(strText);
        strText += kLine;
    }
    const CDigest check(strText);
    strText += kEndWord;
    strText += kField;
    check.AppendText(strText);
    return strText + kLine;
}

std::string COutputRecord::Problem() const {
    switch (m_nState) {
    case kDamaged:
        return "is damaged (" + m_strDamage + ")";
    case kForeign:
        return "is not presetconv's";
    case kNewer:
        return "was written by a newer presetconv (format " + m_strFormat + ")";
    case kRead:
        break;
    }
    return std::string();
}

const COutputRecord::tagENTRY* COutputRecord::Find(const std::string& strOutput) const {
    const auto found = m_entries.find(strOutput);
    return found != m_entries.end() ? &found->second : nullptr;
}

void COutputRecord::Set(tagENTRY entry) {
    std::string strName = entry.strOutput;
    m_entries[std::move(strName)] = std::move(entry);
}

void COutputRecord::Merge(const COutputRecord& other) {
    for (const auto& [strName, entry] : other.m_entries) {
        m_entries.emplace(strName, entry);
    }
}

bool COutputRecord::Vouches(const tagENTRY& entry, const CPathStatus& status) const {
    return status.m_lOsError == 0 && status.m_bExists && !status.m_bDirectory &&
           tagSTAMP::Of(status) == entry.stamp && entry.stamp.nModified < m_nWritten;
}
