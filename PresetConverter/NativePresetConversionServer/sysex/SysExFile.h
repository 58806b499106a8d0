#pragma once
#include "platform/Array.h"
#include "platform/ByteArray.h"
#include "platform/File.h"
#include "platform/InvalidArgException.h"
#include "platform/String.h"
#include "sysex/SysExException.h"
#include "sysex/SysExMsg.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

// A disk file seen as a list of SysEx messages. Opened for reading, it loads and decodes every
// message at once and offers the current message's payload as a byte stream; opened for
// writing, it collects the payload bytes of each message added, packs them into the message
// when the writer moves on, and writes every message to the disk file when it is flushed.
template <class TMsg> class CSysExFile final : public CFile {
public:
    static constexpr int kGrowBy = 512;
    // Bits of the open-mode word this file tests.
    static constexpr UINT kWriteBit = modeWrite;
    static constexpr UINT kEitherWriteBit = modeWrite | modeReadWrite;

    CSysExFile()
        : m_bDirty(FALSE), m_nGrowBy(kGrowBy), m_nOpenFlags(0), m_nCurrent(0), m_nPosition(0) {}
    CSysExFile(const CSysExFile&) = delete;
    CSysExFile& operator=(const CSysExFile&) = delete;

    // A file still open is flushed (when opened for writing) and closed; its messages are
    // deleted in any case.
    ~CSysExFile() override {
        if (IsOpen()) {
            try {
                if (m_nOpenFlags & kEitherWriteBit) {
                    Flush();
                }
                CFile::Close();
            } catch (CException* e) {
                e->Delete();
                CFile::Abort();
            }
        }
        DeleteMessages();
    }

    // FALSE, raising nothing, when the disk file cannot be opened. Opened without the write
    // bit, the whole file is loaded and every message decoded.
    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) {
        m_nCurrent = 0;
        m_nPosition = 0;
        m_nOpenFlags = nOpenFlags;
        if (!CFile::Open(lpszFileName, nOpenFlags, pError)) {
            return FALSE;
        }
        if (!(nOpenFlags & kWriteBit)) {
            Load();
        }
        return TRUE;
    }

    void SetFilePath(const char* lpszNewName) override { CFile::SetFilePath(lpszNewName); }

    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) {
        if (!HasCurrentMessage()) {
            return 0;
        }
        if (m_bDirty) {
            CommitBuffer();
        }
        const int nLast = Payload(GetCurrentMessage()).GetSize() - 1;
        const int nOff = static_cast<int>(static_cast<LONG>(lOff & 0xFFFFFFFF));
        long long nNew = 0;
        switch (nFrom) {
        case begin:
            nNew = nOff;
            break;
        case current:
            nNew = static_cast<long long>(m_nPosition) + nOff;
            break;
        case end:
            // Counts back from the last byte: offset 0 names the last byte itself.
            nNew = static_cast<long long>(nLast) - nOff;
            break;
        default:
            CInvalidArgException::Throw();
        }
        if (nNew < 0 || nNew > nLast) {
            ThrowBadSeek();
        }
        m_nPosition = static_cast<int>(nNew);
        return static_cast<ULONGLONG>(m_nPosition);
    }

    // Copies up to nCount bytes of the current payload; 0 at its end, never moving on.
    UINT Read(void* lpBuf, UINT nCount) override {
        if (!HasCurrentMessage()) {
            return 0;
        }
        const CByteArray& payload = Payload(GetCurrentMessage());
        const int nAvailable = std::max(payload.GetSize() - m_nPosition, 0);
        const UINT nCopied = std::min(nCount, static_cast<UINT>(nAvailable));
        if (nCopied > 0) {
            if (lpBuf == nullptr) {
                CInvalidArgException::Throw();
            }
            std::memcpy(lpBuf, payload.GetData() + m_nPosition, nCopied);
        }
        m_nPosition += static_cast<int>(nCopied);
        return nCopied;
    }

    // Puts nCount bytes at the write position; the buffer ends after them.
    void Write(const void* lpBuf, UINT nCount) override {
        m_bDirty = TRUE;
        if (lpBuf == nullptr && nCount > 0) {
            CInvalidArgException::Throw();
        }
        const BYTE* pBytes = static_cast<const BYTE*>(lpBuf);
        if (m_nPosition != m_buffer.GetSize()) {
            m_buffer.SetSize(m_nPosition + static_cast<int>(nCount), m_nGrowBy);
            if (nCount > 0) {
                std::memcpy(m_buffer.GetData() + m_nPosition, pBytes, nCount);
            }
        } else {
            m_buffer.Append(pBytes, static_cast<int>(nCount));
        }
        m_nPosition += static_cast<int>(nCount);
    }

    void Abort() override {
        CFile::Abort();
        DeleteMessages();
    }

    // With a write bit: commits pending bytes and writes every message, in order.
    void Flush() override {
        if (m_nOpenFlags & kEitherWriteBit) {
            if (m_bDirty) {
                CommitBuffer();
            }
            for (int i = 0; i < m_messages.GetSize(); ++i) {
                const CByteArray& bytes = Payload(m_messages.GetAt(i));
                CFile::Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
            }
        }
        CFile::Flush();
    }

    void Close() override {
        if (m_nOpenFlags & kEitherWriteBit) {
            Flush();
        }
        CFile::Close();
        DeleteMessages();
    }

    // Reading from memory: the bytes of a whole file, loaded as Open loads a disk file, and
    // lpszFileName the name failures give. The file stays closed.
    void LoadBytes(const BYTE* pBytes, std::size_t nSize, const char* lpszFileName) {
        m_nCurrent = 0;
        m_nPosition = 0;
        SetFilePath(lpszFileName);
        CByteArray accumulator;
        Cut(pBytes, pBytes + nSize, accumulator);
        if (nSize == 0 || pBytes[nSize - 1] != CSysExMsg::kEnd) {
            CSysExException::Throw(CSysExException::badFormat);
        }
    }

    // Writing to memory: the bytes Flush writes to a disk file, every message after the other,
    // the pending bytes committed first. The file stays closed.
    std::vector<BYTE> SaveBytes() {
        if (m_bDirty) {
            CommitBuffer();
        }
        std::size_t nSize = 0;
        for (int i = 0; i < m_messages.GetSize(); ++i) {
            nSize += static_cast<std::size_t>(Payload(m_messages.GetAt(i)).GetSize());
        }
        std::vector<BYTE> bytes;
        bytes.reserve(nSize);
        for (int i = 0; i < m_messages.GetSize(); ++i) {
            const CByteArray& message = Payload(m_messages.GetAt(i));
            bytes.insert(bytes.end(), message.GetData(), message.GetData() + message.GetSize());
        }
        return bytes;
    }

    TMsg* GetCurrentMessage() const { return m_messages.GetAt(m_nCurrent); }

    // Commits pending bytes and moves to the next message; NULL when there are no messages.
    TMsg* NextMessage() {
        if (m_messages.IsEmpty()) {
            return nullptr;
        }
        if (m_bDirty) {
            CommitBuffer();
        }
        if (m_nCurrent + 1 >= m_messages.GetSize()) {
            ThrowBadSeek();
        }
        m_nCurrent += 1;
        m_nPosition = 0;
        return m_messages.GetAt(m_nCurrent);
    }

    // Appends a blank message and returns it; the current message stays.
    TMsg* AddMessage() {
        TMsg* pMsg = new TMsg;
        try {
            m_messages.Add(pMsg);
        } catch (...) {
            delete pMsg;
            throw;
        }
        return pMsg;
    }

    // Reads a zero-terminated string; the zero must come before the payload's last byte.
    // Returns the bytes consumed, the zero included.
    int ReadString(CString& str) {
        if (m_bDirty) {
            if (NextMessage() == nullptr) {
                return 0;
            }
            m_bDirty = FALSE;
        }
        if (!HasCurrentMessage()) {
            return 0;
        }
        const CByteArray& payload = Payload(GetCurrentMessage());
        const int nSize = payload.GetSize();
        const BYTE* pStart = payload.GetData() + std::min(m_nPosition, nSize);
        const int nLeft = std::max(nSize - m_nPosition, 0);
        const void* pZero =
            nLeft > 0 ? std::memchr(pStart, 0, static_cast<std::size_t>(nLeft)) : nullptr;
        if (pZero == nullptr) {
            CSysExException::Throw(CSysExException::corruptData);
        }
        const int nLength = static_cast<int>(static_cast<const BYTE*>(pZero) - pStart) + 1;
        if (m_nPosition + nLength >= nSize) {
            CSysExException::Throw(CSysExException::corruptData);
        }
        str = CString(reinterpret_cast<const char*>(pStart), nLength - 1);
        m_nPosition += nLength;
        return nLength;
    }

    // Writes the string's bytes up to its first zero, and one zero byte.
    void WriteString(const CString& str) {
        const char* lpsz = str.GetString();
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)) + 1);
    }

    // Packs the pending bytes into the current message.
    void CommitBuffer() {
        TMsg* pMsg = GetCurrentMessage();
        pMsg->EncodeData(m_buffer.GetData(), m_buffer.GetSize());
        m_buffer.SetSize(0);
        m_nPosition = 0;
        m_bDirty = FALSE;
    }

    void DeleteMessages() {
        for (int i = 0; i < m_messages.GetSize(); ++i) {
            delete m_messages.GetAt(i);
        }
        m_messages.RemoveAll();
    }

    // Reads n bytes; from two bytes on, each adjacent pair comes out exchanged and an odd last
    // byte as it is. Returns the count of bytes read.
    UINT ReadSwapped(void* lpBuf, UINT nCount) {
        if (nCount < 2) {
            return Read(lpBuf, nCount);
        }
        Scratch scratch(nCount);
        // Read never gives more than asked; saying so keeps the copy within the destination.
        const UINT nRead = std::min(Read(scratch.Data(), nCount), nCount);
        SwapPairs(scratch.Data(), static_cast<BYTE*>(lpBuf), nRead);
        return nRead;
    }

    // Writes n bytes; from two bytes on, each adjacent pair exchanged and an odd last byte as
    // it is.
    void WriteSwapped(const void* lpBuf, UINT nCount) {
        if (nCount < 2) {
            Write(lpBuf, nCount);
            return;
        }
        Scratch scratch(nCount);
        SwapPairs(static_cast<const BYTE*>(lpBuf), scratch.Data(), nCount);
        Write(scratch.Data(), nCount);
    }

    BOOL m_bDirty;
    int m_nGrowBy;
    UINT m_nOpenFlags;
    int m_nCurrent;
    int m_nPosition;
    CByteArray m_buffer;
    CArray<TMsg*, TMsg*> m_messages;

private:
    // The disk file buffers its reads; this only sets how much is cut up at a time.
    static constexpr int kLoadChunk = 8 * 1024;

    // Room for the bytes of a swapped read or write: on the stack for a parameter value.
    class Scratch {
    public:
        explicit Scratch(UINT nCount) {
            if (nCount > sizeof m_small) {
                m_large.SetSize(static_cast<int>(nCount));
            }
        }
        BYTE* Data() { return m_large.IsEmpty() ? m_small : m_large.GetData(); }

    private:
        BYTE m_small[8] = {};
        CByteArray m_large;
    };

    static void SwapPairs(const BYTE* pFrom, BYTE* pTo, UINT nCount) {
        if ((pFrom == nullptr || pTo == nullptr) && nCount > 0) {
            CInvalidArgException::Throw();
        }
        // Counted in whole pairs, so that the compiler, too, sees every write below nCount.
        const UINT nPairs = nCount / 2;
        for (UINT k = 0; k < nPairs; ++k) {
            pTo[2 * k] = pFrom[2 * k + 1];
            pTo[2 * k + 1] = pFrom[2 * k];
        }
        if (nCount % 2 != 0) {
            pTo[nCount - 1] = pFrom[nCount - 1];
        }
    }

    bool HasCurrentMessage() const {
        return !m_messages.IsEmpty() && m_nCurrent != m_messages.GetSize();
    }

    static const CByteArray& Payload(const TMsg* pMsg) {
        if (pMsg->m_pBytes == nullptr) {
            CInvalidArgException::Throw();
        }
        return *pMsg->m_pBytes;
    }

    [[noreturn]] void ThrowBadSeek() const {
        CFileException::Throw(CFileException::badSeek, CFileException::kNoOsError, GetFilePath());
    }

    // Cuts the disk file into messages at every 0xF7 and decodes each one.
    void Load() {
        BYTE nLast = 0;
        CByteArray accumulator;
        BYTE chunk[kLoadChunk];
        for (;;) {
            const UINT nRead = CFile::Read(chunk, kLoadChunk);
            if (nRead == 0) {
                break;
            }
            Cut(chunk, chunk + nRead, accumulator);
            nLast = chunk[nRead - 1];
        }
        if (nLast != CSysExMsg::kEnd) {
            CSysExException::Throw(CSysExException::badFormat);
        }
    }

    // Appends the messages that end in [p, pEnd), the bytes of an unfinished one kept in
    // accumulator for the next call.
    void Cut(const BYTE* p, const BYTE* const pEnd, CByteArray& accumulator) {
        while (p < pEnd) {
            const BYTE* pStop = static_cast<const BYTE*>(
                std::memchr(p, CSysExMsg::kEnd, static_cast<std::size_t>(pEnd - p)));
            const BYTE* pTake = pStop != nullptr ? pStop + 1 : pEnd;
            accumulator.Append(p, static_cast<int>(pTake - p));
            p = pTake;
            if (pStop != nullptr) {
                AppendDecoded(accumulator);
                accumulator.SetSize(0);
            }
        }
    }

    void AppendDecoded(const CByteArray& wire) {
        TMsg* pMsg = new TMsg(wire);
        try {
            m_messages.Add(pMsg);
        } catch (...) {
            delete pMsg;
            throw;
        }
    }
};
