#include "OutputRecord.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

const char* const COutputRecord::kFileName = ".presetconv-record";

namespace {
const char* const kFormatLead = "presetconv output record, format ";
const char* const kFormat = "2";
const char* const kFormatWithoutStamps = "1"; // still read: its sources have no stamps
const char* const kOutputWord = "output";
const char* const kEndWord = "end";
constexpr char kField = '\t';
constexpr char kLine = '\n';
constexpr char kEscape = '\\';
constexpr std::size_t kOutputFields = 9;
constexpr std::size_t kStampedFields = 14; // with the source's stamp and product
constexpr std::size_t kEndFields = 2;
constexpr int kDecimal = 10;
constexpr std::size_t kNumberDigits = 24; // a 64-bit number's, and its sign
// An output's line but for its two names, at most: its word, tabs and end, nine numbers of up
// to 20 digits and two digests of 32.
constexpr std::size_t kLineBytes = 270;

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

bool Unescaped(std::string_view text, std::string& strName) {
    if (text.find(kEscape) == std::string_view::npos) {
        strName.assign(text.data(), text.size());
        return !strName.empty();
    }
    strName.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kEscape) {
            strName += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        bool bKnown = false;
        for (const tagESCAPE& escape : kEscapes) {
            if (text[i] == escape.cLetter) {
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

// The fields of a line, as many as there are up to nMost; the count.
std::size_t Fields(std::string_view line, std::string_view* pFields, std::size_t nMost) {
    std::size_t nCount = 0;
    for (std::size_t nStart = 0; nCount < nMost; ++nCount) {
        const std::size_t nTab = line.find(kField, nStart);
        pFields[nCount] =
            line.substr(nStart, nTab == std::string_view::npos ? nTab : nTab - nStart);
        if (nTab == std::string_view::npos) {
            return nCount + 1;
        }
        nStart = nTab + 1;
    }
    return nCount + 1; // more than nMost: too many
}

// A decimal number, all of the text.
template <class TNumber> bool Number(std::string_view text, TNumber& nValue) {
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), pEnd, nValue, kDecimal);
    return !text.empty() && result.ec == std::errc() && result.ptr == pEnd;
}

bool Digest(std::string_view text, CDigest& digest) {
    return CDigest::FromText(text, digest);
}

bool ReadEntry(const std::string_view* fields, COutputRecord::tagENTRY& entry) {
    return Unescaped(fields[1], entry.strOutput) && Number(fields[2], entry.stamp.nSize) &&
           Number(fields[3], entry.stamp.nModified) &&
           Number(fields[4], entry.stamp.identity.m_nVolume) &&
           Number(fields[5], entry.stamp.identity.m_nIndex) && Digest(fields[6], entry.output) &&
           Unescaped(fields[7], entry.strSource) && Digest(fields[8], entry.source);
}

bool ReadSourceStamp(const std::string_view* fields, COutputRecord::tagENTRY& entry) {
    return Number(fields[9], entry.sourceStamp.nSize) &&
           Number(fields[10], entry.sourceStamp.nModified) &&
           Number(fields[11], entry.sourceStamp.identity.m_nVolume) &&
           Number(fields[12], entry.sourceStamp.identity.m_nIndex) &&
           Number(fields[13], entry.nSourceProduct) && entry.HasSourceStamp();
}

void AppendStamp(std::string& strText, const COutputRecord::tagSTAMP& stamp) {
    AppendNumber(strText, stamp.nSize);
    strText += kField;
    AppendNumber(strText, stamp.nModified);
    strText += kField;
    AppendNumber(strText, stamp.identity.m_nVolume);
    strText += kField;
    AppendNumber(strText, stamp.identity.m_nIndex);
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
    const bool bStamped = m_strFormat == kFormat;
    if (!bStamped && m_strFormat != kFormatWithoutStamps) {
        const bool bNumber = Number(std::string_view(m_strFormat), nFormat);
        m_nState =
            bNumber && nFormat > std::strtoul(kFormat, nullptr, kDecimal) ? kNewer : kForeign;
        return m_nState;
    }
    m_nState = kDamaged;
    const std::string_view text(strText);
    std::size_t nAt = nFirstEnd == std::string::npos ? text.size() : nFirstEnd + 1;
    for (int nLine = 2;; ++nLine) {
        const std::size_t nEnd = text.find(kLine, nAt);
        if (nEnd == std::string_view::npos) {
            m_strDamage = "it ends before its last line";
            m_entries.clear();
            return m_nState;
        }
        std::string_view fields[kStampedFields];
        const std::size_t nFields = Fields(text.substr(nAt, nEnd - nAt), fields, kStampedFields);
        if (fields[0] == kEndWord) {
            CDigest check;
            if (nFields != kEndFields || !Digest(fields[1], check) ||
                check != CDigest(strText.data(), nAt) || nEnd + 1 != text.size()) {
                m_strDamage = "its check on line " + std::to_string(nLine) + " does not match";
                m_entries.clear();
                return m_nState;
            }
            m_nState = kRead;
            return m_nState;
        }
        tagENTRY entry;
        const bool bWithStamp = bStamped && nFields == kStampedFields;
        if (fields[0] != kOutputWord || (nFields != kOutputFields && !bWithStamp) ||
            !ReadEntry(fields, entry) || (bWithStamp && !ReadSourceStamp(fields, entry))) {
            m_strDamage = "line " + std::to_string(nLine) + " is not an output's";
            m_entries.clear();
            return m_nState;
        }
        m_entries.emplace_hint(m_entries.end(), std::move(entry));
        nAt = nEnd + 1;
    }
}

std::string COutputRecord::Text() const {
    std::string strText = std::string(kFormatLead) + kFormat + kLine;
    // Room for the whole text at once: a folder's record may be tens of megabytes, which
    // growing would hold twice over for a moment.
    std::size_t nBytes = strText.size() + kLineBytes;
    for (const tagENTRY& entry : m_entries) {
        nBytes += kLineBytes + entry.strOutput.size() + entry.strSource.size();
    }
    strText.reserve(nBytes);
    for (const tagENTRY& entry : m_entries) {
        strText += kOutputWord;
        strText += kField;
        AppendEscaped(strText, entry.strOutput);
        strText += kField;
        AppendStamp(strText, entry.stamp);
        strText += kField;
        entry.output.AppendText(strText);
        strText += kField;
        AppendEscaped(strText, entry.strSource);
        strText += kField;
        entry.source.AppendText(strText);
        if (entry.HasSourceStamp()) {
            strText += kField;
            AppendStamp(strText, entry.sourceStamp);
            strText += kField;
            AppendNumber(strText, entry.nSourceProduct);
        }
        strText += kLine;
    }
    const CDigest check(strText);
    strText += kEndWord;
    strText += kField;
    check.AppendText(strText);
    strText += kLine;
    return strText;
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

std::string COutputRecord::Warning(const std::string& strFile) const {
    return strFile + ": " + Problem() +
           (IsLeftAlone() ? ", so it is left as it is"
                          : ", so it is taken for none and written anew") +
           "; its outputs count as files presetconv did not make";
}

const COutputRecord::tagENTRY* COutputRecord::Find(const std::string& strOutput) const {
    const auto found = m_entries.find(strOutput);
    return found != m_entries.end() ? &*found : nullptr;
}

void COutputRecord::Set(tagENTRY entry) {
    auto found = m_entries.find(entry.strOutput);
    if (found != m_entries.end()) {
        found = m_entries.erase(found);
    }
    m_entries.insert(found, std::move(entry));
}

void COutputRecord::Merge(const COutputRecord& other) {
    m_entries.insert(other.m_entries.begin(), other.m_entries.end());
}

bool COutputRecord::Vouches(const tagENTRY& entry, const CPathStatus& status) const {
    return VouchesFor(entry.stamp, status);
}

bool COutputRecord::VouchesSource(const tagENTRY& entry, const CPathStatus& status) const {
    return entry.HasSourceStamp() && VouchesFor(entry.sourceStamp, status);
}

bool COutputRecord::VouchesFor(const tagSTAMP& stamp, const CPathStatus& status) const {
    return status.m_lOsError == 0 && status.m_bExists && !status.m_bDirectory &&
           tagSTAMP::Of(status) == stamp && stamp.nModified < m_nWritten;
}
