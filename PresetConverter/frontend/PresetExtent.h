#pragma once
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

// How much of a file reading a preset takes, for front ends that read no more than that: the
// bytes up to the first one that no preset can hold there (a message's first byte that is not
// 0xF0, which makes the file no preset, however it goes on; or the byte past the largest size a
// preset can have), that byte included. Reading the bytes taken fails, or succeeds, as reading
// the whole file does; past the largest size, it is refused as larger than any preset. Fed the
// bytes in order, a piece at a time.
class CPresetExtent {
public:
    // The largest size a preset can have. The reader bounds a preset's size only through its
    // messages: each is held in a byte array whose size is a 32-bit signed integer, so a
    // message has at most 2,147,483,647 bytes, and a preset, nine of them, 19,327,352,823. The
    // fields it reads are far smaller at their widest (one-byte counts, parameter values of at
    // most five bytes: the module list at most 4 + 100 x (5 + 255 x 5) = 128,004 bytes, the
    // modifier list 4 + 100 x (3 + 255 x 5 + 255 x (2 + 2 x 5)) = 433,804, packed with their
    // headers 146,300 and 495,785), but the name, the four blocks and the stored message are
    // kept at any length, and any payload may carry bytes after its last field.
    static constexpr std::uint64_t kLargestMessage = 2147483647;
    static constexpr int kMessages = 9;
    static constexpr std::uint64_t kLargestPreset = kMessages * kLargestMessage;

    explicit CPresetExtent(std::uint64_t nLargest = kLargestPreset);

    // Takes the next nSize bytes: returns how many of them reading takes, all of them until it
    // stops, fewer at the byte where it stops (which it takes), none after.
    std::size_t Take(const BYTE* pBytes, std::size_t nSize);
    bool IsStopped() const { return m_bStopped; }
    // Whether it stopped past the largest size: the bytes are larger than any preset.
    bool IsTooLarge() const { return m_nTaken > m_nLargest; }
    std::uint64_t GetTaken() const { return m_nTaken; }
    std::uint64_t GetLargest() const { return m_nLargest; }

    // How many of the nSize bytes reading takes.
    static std::size_t Of(const BYTE* pBytes, std::size_t nSize);

private:
    std::uint64_t m_nLargest;
    std::uint64_t m_nTaken = 0;
    bool m_bInMessage = false;
    bool m_bStopped = false;
};
