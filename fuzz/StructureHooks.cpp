// libFuzzer's hooks for structure-aware mutation, linked into the structure-aware builds of the
// preset-level targets: an input that decodes as a list of messages is changed field by field
// and put together again packed and with its checksums right; any other input, and one in
// kByteMutationOneIn of those that decode, gets libFuzzer's own byte mutation.

#include "PresetFields.h"
#include "StructureMutator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* pData, std::size_t nSize,
                                        std::size_t nMaxSize);

namespace {
constexpr int kByteMutationOneIn = 4;

// The bytes into pOut when they fit; 0 otherwise.
std::size_t Put(const WireBytes& bytes, std::uint8_t* pOut, std::size_t nMaxSize) {
    if (bytes.empty() || bytes.size() > nMaxSize) {
        return 0;
    }
    std::copy(bytes.begin(), bytes.end(), pOut);
    return bytes.size();
}
} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* pData, std::size_t nSize,
                                               std::size_t nMaxSize, unsigned int nSeed) {
    CStructureMutator mutator(nSeed);
    CPresetFields fields;
    if (!mutator.OneIn(kByteMutationOneIn) && fields.Decode(pData, nSize)) {
        mutator.Mutate(fields);
        if (const std::size_t nPut = Put(fields.Encode(), pData, nMaxSize)) {
            return nPut;
        }
    }
    return LLVMFuzzerMutate(pData, nSize, nMaxSize);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* pData1, std::size_t nSize1,
                                                 const std::uint8_t* pData2, std::size_t nSize2,
                                                 std::uint8_t* pOut, std::size_t nMaxOutSize,
                                                 unsigned int nSeed) {
    CStructureMutator mutator(nSeed);
    CPresetFields fields;
    CPresetFields other;
    if (fields.Decode(pData1, nSize1) && other.Decode(pData2, nSize2)) {
        mutator.CrossOver(fields, other);
        if (const std::size_t nPut = Put(fields.Encode(), pOut, nMaxOutSize)) {
            return nPut;
        }
    }
    // The head of one and the tail of the other, cut anywhere.
    const std::size_t nHead = std::min<std::size_t>(nSize1, nMaxOutSize);
    const std::size_t nCut1 = nHead == 0 ? 0 : nSeed % (nHead + 1);
    const std::size_t nCut2 = nSize2 == 0 ? 0 : (nSeed / 7) % nSize2;
    const std::size_t nTail = std::min(nSize2 - nCut2, nMaxOutSize - nCut1);
    std::copy(pData1, pData1 + nCut1, pOut);
    std::copy(pData2 + nCut2, pData2 + nCut2 + nTail, pOut + nCut1);
    return nCut1 + nTail;
}
