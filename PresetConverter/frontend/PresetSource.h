#pragma once
#include "ConversionExplanation.h"
#include "ConversionVerdict.h"
#include "Digest.h"

#include "platform/FileIdentity.h"
#include "platform/PathStatus.h"
#include "preset/Preset.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A source preset read from its file the way the converter's driver reads it: the file loaded as
// messages, the preset read from them, the file closed. The file is read no further than
// reading a preset takes (CPresetExtent): a file that stops being a preset's is not read on, and
// one larger than any preset is not a preset.
class CPresetSource {
public:
    explicit CPresetSource(std::string strPath);
    CPresetSource(const CPresetSource&) = delete;
    CPresetSource& operator=(const CPresetSource&) = delete;

    // Raises CFailure naming the file, in the user's words and the system's, with the code,
    // the text and the place of the failure as ConvertPreset's reading gives them.
    void Load();
    // The same, from the nSize bytes of the file, which identity stands for; the bytes are not
    // kept.
    void Load(const BYTE* pBytes, std::size_t nSize, const CFileIdentity& identity);
    // Load, from the file's bytes read once, which it hands back: what is checked is what the
    // caller then has.
    std::vector<BYTE> LoadBytes();
    // Takes the preset as a record of its outputs vouches for it, without reading its file:
    // the file, the digest of its bytes, its product and the products it converts to, as its
    // outputs were made. Such a source answers only that: its digest, identity and product,
    // and its verdict on those products.
    void Recall(const CFileIdentity& identity, const CDigest& digest, int nProduct,
                std::vector<int> converts);
    // Whether its bytes were read, and not only recalled.
    bool IsRead() const { return m_recalled.empty(); }

    const std::string& GetPath() const { return m_strPath; }
    const CPreset& GetPreset() const { return m_preset; }
    int GetProduct() const { return m_nProduct; }
    // The digest of the bytes it was read from.
    const CDigest& GetDigest() const { return m_digest; }
    // The file the preset came from, however a path to it is spelled.
    const CFileIdentity& GetIdentity() const { return m_identity; }
    // Whether a path, whose status CFile::GetStatus has just given, names the source file: the
    // same spelling, or the same file.
    bool IsSourceFile(const CPathStatus& status) const;

    // Whether the preset converts to nProduct; raises CFailure when the preset cannot tell,
    // about the output it was asked for, when one is named.
    CConversionVerdict AskVerdict(int nProduct, const std::string& strOutput = std::string()) const;
    // For a front end to which a preset that does not convert is a failure: raises the rules'
    // refusal as CFailure (kRefused), or the failure to tell.
    void RequireConverts(int nProduct) const;
    // What the preset holds, as info tells it, or the document info --json gives for its file
    // on one line; raises CFailure naming the preset, in the system's words alone.
    std::string Describe(bool bJson) const;
    // What converting the preset to nProduct changes, one line per change, as `explain` tells
    // it; raises CFailure naming the preset.
    std::vector<std::string> Explain(int nProduct) const;
    // The same explanation whole, for its text, its document and its picture.
    std::unique_ptr<CConversionExplanation> Explanation(int nProduct) const;
    // The same for a run that converts a copy as the writer would, to the destination: its
    // failure is the conversion's of this preset, for that destination, as the writer's is.
    std::vector<std::string> ExplainConversion(int nProduct,
                                               const std::string& strDestination) const;
    // The file a converted copy for nProduct is, its bytes built anew; raises CFailure as
    // ExplainConversion does.
    std::vector<std::uint8_t> Convert(int nProduct, const std::string& strDestination) const;
    // The file a converted copy for nProduct is, its bytes built once and kept for the copy's
    // writing, and their digest; each raises CFailure as ExplainConversion does, and is safe
    // from any thread.
    const std::vector<std::uint8_t>& ConvertedFile(int nProduct,
                                                   const std::string& strDestination) const;
    CDigest ConvertedDigest(int nProduct, const std::string& strDestination) const;
    // Writes the file of a converted copy, to the path of that status, which it takes as it is:
    // the bytes the converter's writer writes, whole in one step or not at all. Raises CFailure
    // naming the destination; returns the digest of what it wrote, and gives the status of the
    // file written, as it was put in place, to pWritten.
    CDigest WriteConvertedCopy(int nProduct, const CPathStatus& destination,
                               CPathStatus* pWritten = nullptr) const;
    // Raises what WriteConvertedCopy would raise, of the destination, where the system tells
    // without anything being written that the copy could not be put there.
    void CheckWriting(int nProduct, const CPathStatus& destination) const;

private:
    std::string m_strPath;
    CPreset m_preset;
    CFileIdentity m_identity;
    CDigest m_digest;
    int m_nProduct = 0;
    std::vector<int> m_recalled; // the products a recalled source converts to
    mutable std::mutex m_convertedMutex;
    mutable std::map<int, std::vector<std::uint8_t>> m_converted; // by product
};
