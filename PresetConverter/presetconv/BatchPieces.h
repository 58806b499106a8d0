#pragma once
#include "BatchInputs.h"

#include "platform/FileIdentity.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The pieces a run of presetconv convert takes its presets in: a bounded number at a time, so
// that a library of any size takes little memory and shows its first outputs at once, and never
// parting the presets of one sound, which the plan decides together.
class CBatchPieces {
public:
    explicit CBatchPieces(const std::vector<CBatchInputs::tagJOB>& jobs);
    CBatchPieces(const CBatchPieces&) = delete;
    CBatchPieces& operator=(const CBatchPieces&) = delete;

    // Where the pieces end: after a bounded number of presets, where no sound goes on.
    std::vector<std::size_t> Ends() const;
    // Its folder and stem, as the run compares paths.
    static std::string SoundOf(const CBatchInputs::tagJOB& job);
    // The piece being decided ends before preset nEnd.
    void Deciding(std::size_t nEnd) { m_nPieceEnd = nEnd; }
    // Whether the file is a preset of a piece after the one being decided.
    bool IsLater(const CFileIdentity& identity);

private:
    const std::vector<CBatchInputs::tagJOB>& m_jobs;
    std::size_t m_nPieceSize;
    std::size_t m_nPieceEnd = 0; // of the piece being decided
    using FileIndex = std::unordered_map<CFileIdentity, std::size_t, CFileIdentity::Hash>;
    // The index of each preset of the run by its file, once a piece asks.
    std::unique_ptr<FileIndex> m_pFileIndex;
};
