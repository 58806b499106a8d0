#include "PresetSource.h"

#include "ConversionExplanation.h"
#include "Failure.h"
#include "PresetBytes.h"
#include "PresetDescription.h"
#include "PresetExtent.h"
#include "PresetJson.h"
#include "PresetSizeException.h"
#include "PresetText.h"
#include "ProductTable.h"
#include "WireMessages.h"

#include "PresetFileReader.h"

#include "platform/CaughtFailure.h"
#include "platform/File.h"
#include "platform/MemoryException.h"
#include "sysex/PresetException.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// The file is read this much at a time.
constexpr UINT kReadChunk = 4096;
constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyNone;
// As the converter's writer opens a destination: created, or replaced in one step.
constexpr UINT kWriteFlags = CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;

const char* const kCannotOpen = "cannot be opened";

bool IsFileError(const CException* e) {
    return e->IsKindOf(RUNTIME_CLASS(CFileException)) != FALSE;
}

// A seek that ran past the data of a message is the preset's content, not the disk, failing.
bool IsSeekPastData(const CException* e) {
    const auto* pFile = IsFileError(e) ? static_cast<const CFileException*>(e) : nullptr;
    return pFile != nullptr && pFile->m_cause == CFileException::badSeek &&
           pFile->m_lOsError == CFileException::kNoOsError;
}

// Reading fails on a file error when the disk fails, on the memory error when memory does, and
// otherwise on content that is not a preset's (a message cut short inside its header is an
// invalid argument to the message reader).
bool IsContentFailure(const CException* e) {
    return IsSeekPastData(e) || (!IsFileError(e) && !e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
}

const char* ProblemOf(const CException* e) {
    if (IsContentFailure(e)) {
        return "is not a valid preset file";
    }
    return IsFileError(e) ? "cannot be read" : "cannot be read as a preset";
}

// What failed when converting the preset at strPath to nProduct failed.
std::string ConvertingProblem(const std::string& strPath, int nProduct) {
    return "converting " + strPath + " to " + CProductTable::Describe(nProduct) + " failed";
}

std::string WritingProblem(int nProduct) {
    return "the converted copy for " + CProductTable::Describe(nProduct) + " cannot be written";
}

// The bytes of the open file that reading a preset takes: up to the first that no preset holds
// there, and no further than one past the largest preset. Raises what reading the file raises,
// and the size error past the largest preset.
std::vector<BYTE> ReadExtent(CFile& file) {
    std::vector<BYTE> bytes;
    CPresetExtent extent;
    BYTE chunk[kReadChunk];
    while (!extent.IsStopped()) {
        const UINT nRead = file.Read(chunk, kReadChunk);
        if (nRead == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + extent.Take(chunk, nRead));
    }
    if (extent.IsTooLarge()) {
        CPresetSizeException::Throw();
    }
    return bytes;
}

// What reading found where it stopped, beyond the system's text, when it can say more.
std::string FoundText(const CException* e, const CPresetFileReader::tagPLACE& place,
                      const CPreset& preset) {
    if (IsSeekPastData(e)) {
        return ": a seek from byte " + std::to_string(place.nPosition) +
               " ran past the end of its " + CPresetText::Count(place.nDataSize, "byte") +
               " of data";
    }
    if (e->IsKindOf(RUNTIME_CLASS(CPresetException)) &&
        static_cast<const CPresetException*>(e)->m_nCause == CPresetException::wrongMessageCount) {
        // With nine messages, it is the header's byte after the name that failed.
        return ": the second byte after the name is " + std::to_string(preset.m_nHeaderTail1) +
               ", where a preset has " + std::to_string(CPreset::kHeaderTail1);
    }
    return std::string();
}

// Where a preset that is not valid went wrong, in the file's own terms: " (message 3 of 9,
// from byte 120)", " (the file holds 8 messages; a preset has 9)", or " (data after the ninth
// message at byte 383)".
std::string PlaceText(const CException* e, const CPresetBytes::tagPLACE& stop,
                      const CPreset& preset) {
    const int kNine = CPreset::kMessageCount;
    const CPresetFileReader::tagPLACE& reading = stop.reading;
    if (stop.nMessage == 0) {
        return " (the file holds " + std::to_string(reading.nMessages) +
               " messages; a preset has " + std::to_string(kNine) + ")";
    }
    if (stop.nMessage == kNine + 1) {
        return " (data after the ninth message at byte " + std::to_string(stop.nOffset) + ")";
    }
    // Only the preset's content, read from nine whole messages, tells what it found.
    const std::string strFound = reading.bSplit ? FoundText(e, reading, preset) : std::string();
    const std::string strOf = stop.nMessage <= kNine ? " of " + std::to_string(kNine) : "";
    return " (message " + std::to_string(stop.nMessage) + strOf + ", from byte " +
           std::to_string(stop.nOffset) + strFound + ")";
}

// The failure to read the preset of a file, in the user's words and the system's; the bytes
// of the file, as far as they could be read, tell where reading stopped.
CFailure ReadingFailure(const std::string& strPath, CException* e, const BYTE* pBytes,
                        std::size_t nSize, const CPresetBytes::tagPLACE& stop,
                        const CPreset& preset) {
    const char* lpszProblem = ProblemOf(e);
    std::string strFound;
    try {
        if (e->IsKindOf(RUNTIME_CLASS(CPresetSizeException))) {
            lpszProblem = "is not a preset file";
        } else if (IsContentFailure(e) && !stop.reading.bSplit &&
                   (nSize == 0 || pBytes[0] != CWireMessages::kStart)) {
            lpszProblem = "is not a preset file: it does not begin with a SysEx message";
        } else if (IsContentFailure(e)) {
            strFound = PlaceText(e, stop, preset);
        }
    } catch (...) {
        e->Delete(); // no memory for the words: the memory error takes its place
        throw;
    }
    return CFailure::FromReading(strPath, lpszProblem, e, {stop.nMessage, stop.nOffset}, strFound);
}
} // namespace

CPresetSource::CPresetSource(std::string strPath) : m_strPath(std::move(strPath)) {}

void CPresetSource::Load() {
    (void)LoadBytes();
}

void CPresetSource::Load(const BYTE* pBytes, std::size_t nSize, const CFileIdentity& identity) {
    CPresetBytes::tagPLACE stop;
    try {
        CPresetBytes::Read(pBytes, nSize, m_strPath.c_str(), m_preset, stop);
    } catch (...) {
        throw ReadingFailure(m_strPath, CaughtFailure(), pBytes, nSize, stop, m_preset);
    }
    m_identity = identity;
    m_digest = CDigest(pBytes, nSize);
    m_nProduct = m_preset.m_nProductId;
}

void CPresetSource::Recall(const CFileIdentity& identity, const CDigest& digest, int nProduct,
                           std::vector<int> converts) {
    m_identity = identity;
    m_digest = digest;
    m_nProduct = nProduct;
    m_recalled = std::move(converts);
}

std::vector<BYTE> CPresetSource::LoadBytes() {
    CFile file;
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!file.Open(m_strPath.c_str(), kReadFlags, &error)) {
        throw CFailure::FromOpenError(m_strPath, kCannotOpen, error);
    }
    std::vector<BYTE> bytes;
    try {
        bytes = ReadExtent(file);
    } catch (...) {
        throw ReadingFailure(m_strPath, CaughtFailure(), nullptr, 0, CPresetBytes::tagPLACE(),
                             m_preset);
    }
    Load(bytes.data(), bytes.size(), file.GetIdentity());
    return bytes;
}

bool CPresetSource::IsSourceFile(const CPathStatus& status) const {
    return status.m_strPath == m_strPath.c_str() || status.Names(m_identity);
}

CConversionVerdict CPresetSource::AskVerdict(int nProduct, const std::string& strOutput) const {
    const std::string strProduct = CProductTable::Describe(nProduct);
    const std::string strProblem =
        strOutput.empty() ? "cannot tell whether the preset converts to " + strProduct
                          : "cannot tell whether " + m_strPath + " converts to " + strProduct;
    if (!IsRead()) {
        if (std::find(m_recalled.begin(), m_recalled.end(), nProduct) == m_recalled.end()) {
            throw std::logic_error("a recalled preset asked of a product it was not made for");
        }
        return CConversionVerdict::OfConverting(nProduct);
    }
    return CFailure::Translate(strOutput.empty() ? m_strPath : strOutput, strProblem,
                               [&] { return CConversionVerdict::Ask(m_preset, nProduct); });
}

void CPresetSource::RequireConverts(int nProduct) const {
    const CConversionVerdict verdict = AskVerdict(nProduct);
    if (!verdict.Converts()) {
        throw CFailure::Refusal(m_strPath, verdict.Describe(m_preset));
    }
}

std::string CPresetSource::Describe(bool bJson) const {
    return CFailure::Translate(m_strPath, std::string(), [&] {
        return bJson ? CPresetJson::Describe(m_strPath, m_preset).Dump()
                     : CPresetDescription::ToText(m_strPath, m_preset);
    });
}

std::vector<std::string> CPresetSource::Explain(int nProduct) const {
    return Explanation(nProduct)->GetLines();
}

std::unique_ptr<CConversionExplanation> CPresetSource::Explanation(int nProduct) const {
    return CFailure::Translate(
        m_strPath, "converting it to " + CProductTable::Describe(nProduct) + " failed",
        [&] { return std::make_unique<CConversionExplanation>(m_preset, nProduct); });
}

std::vector<std::string> CPresetSource::ExplainConversion(int nProduct,
                                                          const std::string& strDestination) const {
    return CFailure::Translate(strDestination, ConvertingProblem(m_strPath, nProduct), [&] {
        return CConversionExplanation(m_preset, nProduct).GetLines();
    });
}

const std::vector<std::uint8_t>&
CPresetSource::ConvertedFile(int nProduct, const std::string& strDestination) const {
    const std::lock_guard<std::mutex> lock(m_convertedMutex);
    const auto found = m_converted.find(nProduct);
    if (found != m_converted.end()) {
        return found->second;
    }
    return m_converted.emplace(nProduct, Convert(nProduct, strDestination)).first->second;
}

std::vector<std::uint8_t> CPresetSource::Convert(int nProduct,
                                                 const std::string& strDestination) const {
    return CFailure::Translate(strDestination, ConvertingProblem(m_strPath, nProduct),
                               [&] { return CPresetBytes::ConvertedFile(m_preset, nProduct); });
}

CDigest CPresetSource::ConvertedDigest(int nProduct, const std::string& strDestination) const {
    const std::vector<std::uint8_t>& bytes = ConvertedFile(nProduct, strDestination);
    return CDigest(bytes.data(), bytes.size());
}

void CPresetSource::CheckWriting(int nProduct, const CPathStatus& destination) const {
    CFailure::Translate(destination.m_strPath.GetString(), WritingProblem(nProduct), [&] {
        CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
        if (!CFile::CheckReplacement(destination, &error)) {
            CFileException::Throw(error.m_cause, error.m_lOsError, error.m_strFileName);
        }
    });
}

CDigest CPresetSource::WriteConvertedCopy(int nProduct, const CPathStatus& destination,
                                          CPathStatus* pWritten) const {
    const std::string strPath = destination.m_strPath.GetString();
    // Converted before the destination is touched: a failing conversion creates nothing. Bytes
    // built before for this product serve; others are built for the writing alone.
    std::vector<std::uint8_t> built;
    const std::vector<std::uint8_t>* pBytes = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_convertedMutex);
        const auto found = m_converted.find(nProduct);
        pBytes = found != m_converted.end() ? &found->second : nullptr;
    }
    if (pBytes == nullptr) {
        built = Convert(nProduct, strPath);
        pBytes = &built;
    }
    const std::vector<std::uint8_t>& bytes = *pBytes;
    CFailure::Translate(strPath, WritingProblem(nProduct), [&] {
        CFile file;
        CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
        file.SetKnownStatus(destination);
        const UINT nFlags = kWriteFlags | (pWritten != nullptr ? UINT{CFile::osKeepStatus} : 0U);
        if (!file.Open(strPath.c_str(), nFlags, &error)) {
            CFileException::Throw(error.m_cause, error.m_lOsError, error.m_strFileName);
        }
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
        if (pWritten != nullptr) {
            *pWritten = file.GetWrittenStatus();
        }
    });
    return CDigest(bytes.data(), bytes.size());
}
