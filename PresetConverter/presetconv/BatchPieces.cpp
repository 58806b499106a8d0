#include "BatchPieces.h"

#include "platform/File.h"
#include "platform/ToolHost.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Presets read, decided and written together: enough to keep every thread busy, few enough
// that a library of any size takes little memory and shows its first outputs at once.
constexpr std::size_t kPieceSize = 1000;
// For the tests alone: a smaller piece, so that a small library runs in many pieces.
const char* const kPieceSizeVariable = "PRESETCONV_TEST_PIECE_SIZE";

std::size_t PieceSize() {
    const char* lpszSize = std::getenv(kPieceSizeVariable);
    const long nSize = lpszSize != nullptr ? std::atol(lpszSize) : 0;
    return nSize > 0 ? static_cast<std::size_t>(nSize) : kPieceSize;
}
} // namespace

CBatchPieces::CBatchPieces(const std::vector<CBatchInputs::tagJOB>& jobs)
    : m_jobs(jobs), m_nPieceSize(PieceSize()) {}

std::vector<std::size_t> CBatchPieces::Ends() const {
    // The last preset of each sound; a piece ends only where every sound begun has ended.
    std::vector<std::size_t> soundEnds(m_jobs.size());
    {
        std::unordered_map<std::string, std::size_t> soundIndex;
        std::vector<std::size_t> lastOfSound;
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            const auto found = soundIndex.emplace(SoundOf(m_jobs[i]), lastOfSound.size()).first;
            if (found->second == lastOfSound.size()) {
                lastOfSound.push_back(i);
            }
            lastOfSound[found->second] = i;
            soundEnds[i] = found->second;
        }
        for (std::size_t& nEnd : soundEnds) {
            nEnd = lastOfSound[nEnd];
        }
    }
    std::vector<std::size_t> ends;
    std::size_t nFirst = 0;
    std::size_t nSoundsEnd = 0;
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        nSoundsEnd = std::max(nSoundsEnd, soundEnds[i]);
        if (nSoundsEnd == i && (i + 1 - nFirst >= m_nPieceSize || i + 1 == m_jobs.size())) {
            ends.push_back(i + 1);
            nFirst = i + 1;
        }
    }
    return ends;
}

std::string CBatchPieces::SoundOf(const CBatchInputs::tagJOB& job) {
    return NameKey(TextOf(PathOf(*job.pFolder) / PathOf(job.strPath).stem()));
}

bool CBatchPieces::IsLater(const CFileIdentity& identity) {
    if (m_nPieceEnd >= m_jobs.size()) {
        return false;
    }
    if (!m_pFileIndex) {
        m_pFileIndex = std::make_unique<FileIndex>();
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            CPathStatus status;
            CFile::GetStatus(m_jobs[i].strPath.c_str(), status);
            if (status.m_lOsError == 0 && status.m_bExists) {
                m_pFileIndex->emplace(status.m_identity, i);
            }
        }
    }
    const auto found = m_pFileIndex->find(identity);
    return found != m_pFileIndex->end() && found->second >= m_nPieceEnd;
}
