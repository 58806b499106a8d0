#include "PresetSource.h"

#include "ConversionExplanation.h"
#include "ProductTable.h"
#include "ToolError.h"

#include "PresetConversionServerApp.h"
#include "PresetFileReader.h"

#include "platform/CaughtFailure.h"
#include "platform/MemoryException.h"
#include "sysex/PresetException.h"
#include "sysex/SysExMsg.h"

#include <fstream>
#include <utility>
#include <vector>

namespace {
// Reading fails on a file error when the disk fails, on the memory error when memory does, and
// otherwise on content that is not a preset's (a message cut short inside its header is an
// invalid argument to the message reader).
bool IsContentFailure(const CException* e) {
    return dynamic_cast<const CFileException*>(e) == nullptr &&
           dynamic_cast<const CMemoryException*>(e) == nullptr;
}

const char* ProblemOf(const CException* e) {
    if (dynamic_cast<const CFileException*>(e) != nullptr) {
        return "cannot be read";
    }
    return IsContentFailure(e) ? "is not a valid preset file" : "cannot be read as a preset";
}

// Where in the file message nIndex (from 0) starts: after the end byte of each before it.
long MessageStart(const std::string& strPath, int nIndex) {
    std::ifstream file(strPath, std::ios::binary);
    long nOffset = 0;
    for (int nEnds = 0; nEnds < nIndex && file; ++nOffset) {
        const int c = file.get();
        nEnds += c == CSysExMsg::kEnd ? 1 : 0;
    }
    return nOffset;
}

// Where a preset that is not valid went wrong, in the file's own terms: " (message 3 of 9,
// from byte 120)", or " (the file holds 8 messages; a preset has 9)".
std::string PlaceText(const std::string& strPath, const CException* e,
                      const CPresetFileReader::tagPLACE& place) {
    const int kNine = CPreset::kMessageCount;
    int nMessage = place.nCurrent; // the preset's content failed, message by message
    if (place.nMessages != kNine) {
        if (dynamic_cast<const CPresetException*>(e) != nullptr) {
            return " (the file holds " + std::to_string(place.nMessages) +
                   " messages; a preset has " + std::to_string(kNine) + ")";
        }
        nMessage = place.nMessages; // splitting the file into messages failed here
    }
    const std::string strOf = nMessage < kNine ? " of " + std::to_string(kNine) : "";
    return " (message " + std::to_string(nMessage + 1) + strOf + ", from byte " +
           std::to_string(MessageStart(strPath, nMessage)) + ")";
}
} // namespace

CPresetSource::CPresetSource(std::string strPath) : m_strPath(std::move(strPath)) {}

void CPresetSource::Load() {
    CPresetFileReader::tagPLACE place;
    try {
        CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
        if (!CPresetFileReader::Read(m_strPath.c_str(), m_preset, m_identity, &error, &place)) {
            std::vector<char> text(CException::kMaxMessageLength, '\0');
            error.GetErrorMessage(text.data(), static_cast<UINT>(text.size()));
            throw CToolError(m_strPath, "cannot be opened", text.data());
        }
    } catch (...) {
        CException* e = CaughtFailure(); // the tool's own error above goes on as it is
        const std::string strPlace =
            IsContentFailure(e) ? PlaceText(m_strPath, e, place) : std::string();
        const char* lpszProblem = ProblemOf(e);
        throw CToolError(m_strPath, lpszProblem, CToolError::TakeText(e) + strPlace);
    }
}

bool CPresetSource::IsSourceFile(const CPathStatus& status) const {
    return status.m_strPath == m_strPath.c_str() || status.Names(m_identity);
}

CConversionVerdict CPresetSource::AskVerdict(int nProduct) const {
    const std::string strProblem =
        "cannot tell whether the preset converts to " + CProductTable::Describe(nProduct);
    return CToolError::Translate(m_strPath, strProblem,
                                 [&] { return CConversionVerdict::Ask(m_preset, nProduct); });
}

std::vector<std::string> CPresetSource::Explain(int nProduct) const {
    return CToolError::Translate(
        m_strPath, "converting it to " + CProductTable::Describe(nProduct) + " failed",
        [&] { return CConversionExplanation(m_preset, nProduct).GetLines(); });
}

std::vector<std::string> CPresetSource::ExplainConversion(int nProduct) const {
    return CToolError::Translate(
        m_strPath,
        "converting " + m_strPath + " to " + CProductTable::Describe(nProduct) + " failed",
        [&] { return CConversionExplanation(m_preset, nProduct).GetLines(); });
}

void CPresetSource::WriteConvertedCopy(int nProduct, const CPathStatus& destination) const {
    const std::string strPath = destination.m_strPath.GetString();
    const std::string strProduct = CProductTable::Describe(nProduct);
    try {
        theApp.WriteConvertedCopy(m_preset, nProduct, destination);
    } catch (...) {
        CException* e = CaughtFailure();
        // The writer raises every failure as the general kind; a file error is the
        // destination's, anything else the conversion's.
        const bool bFileError = dynamic_cast<CFileException*>(e) != nullptr;
        throw CToolError::FromException(
            strPath,
            bFileError ? "the converted copy for " + strProduct + " cannot be written"
                       : "converting " + m_strPath + " to " + strProduct + " failed",
            e);
    }
}
