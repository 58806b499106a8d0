#pragma once
#include "platform/InvalidArgException.h"
#include "platform/Memory.h"

#include <algorithm>
#include <limits>
#include <vector>

// Growable array of plain values or owned pointers. Every access outside the current size, a
// negative size, index or count, and growth past the largest int size raise the invalid-argument
// error. New elements are zero.
// Growth is geometric whatever growth step a caller names, so that appending n elements one at a
// time costs O(n).
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;

    // An array made on its own, such as a message's bytes, comes from the platform's allocator
    // too.
    static void* operator new(std::size_t nSize) { return AllocateMemory(nSize); }
    static void operator delete(void* p) noexcept { FreeMemory(p); }

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }

    // New elements are zero; elements beyond the new size are dropped. The growth step is
    // accepted for the callers' sake: growth is geometric in any case.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        (void)nGrowBy;
        if (nNewSize < 0) {
            CInvalidArgException::Throw();
        }
        m_data.resize(static_cast<std::size_t>(nNewSize));
    }
    void RemoveAll() { m_data.clear(); }
    const TYPE& GetAt(int nIndex) const { return m_data[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[Checked(nIndex)]; }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }

    // The elements in order; null for an empty array.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Appends a copy of newElement and returns its index.
    int Add(ARG_TYPE newElement) {
        CheckNewSize(m_data.size() + 1);
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    // Appends count elements from a buffer, which may be null only for a count of 0.
    void Append(const TYPE* pElements, int nCount) {
        if (nCount < 0 || (pElements == nullptr && nCount > 0)) {
            CInvalidArgException::Throw();
        }
        CheckNewSize(m_data.size() + static_cast<std::size_t>(nCount));
        m_data.insert(m_data.end(), pElements, pElements + nCount);
    }
    void Copy(const CArray& src) {
        if (&src != this) {
            m_data = src.m_data;
        }
    }

    // Inserts nCount copies of newElement at nIndex. An index at or past the end grows the
    // array to nIndex + nCount elements, any gap before nIndex being filled with zero elements.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        if (nIndex < 0 || nCount < 1) {
            CInvalidArgException::Throw();
        }
        const TYPE value(newElement); // newElement may be an element of this array
        const std::size_t nAt = static_cast<std::size_t>(nIndex);
        CheckNewSize(std::max(nAt, m_data.size()) + static_cast<std::size_t>(nCount));
        if (nAt >= m_data.size()) {
            m_data.resize(nAt);
        }
        m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(nAt),
                      static_cast<std::size_t>(nCount), value);
    }
    // Removes nCount elements from nIndex on; the elements after them move down.
    void RemoveAt(int nIndex, int nCount = 1) {
        if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex) {
            CInvalidArgException::Throw();
        }
        const auto first = m_data.begin() + nIndex;
        m_data.erase(first, first + nCount);
    }

private:
    // The size must stay countable in an int.
    static void CheckNewSize(std::size_t nNewSize) {
        if (nNewSize > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            CInvalidArgException::Throw();
        }
    }
    std::size_t Checked(int nIndex) const {
        if (nIndex < 0 || nIndex >= GetSize()) {
            CInvalidArgException::Throw();
        }
        return static_cast<std::size_t>(nIndex);
    }

    std::vector<TYPE, CPlatformAllocator<TYPE>> m_data;
};
