/*
 * Checks the CArray template through int, byte and string elements: resizing, inserting, removing,
 * copying, refused arguments and the cost of growth. Contents are compared as whole vectors
 * through MakeArray and Elements, so a stray change in a neighbouring element fails too. Refused
 * calls must leave the array as it was, and the growth test counts allocations with a hook instead
 * of measuring time.
 */
#include "platform/Array.h"
#include "platform/ByteArray.h"
#include "platform/StringArray.h"

#include "support/AllocationHook.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {
using CIntArray = CArray<int, int>;

CIntArray MakeArray(const std::vector<int>& elements) {
    CIntArray a;
    for (int n : elements) {
        a.Add(n);
    }
    return a;
}

std::vector<int> Elements(const CIntArray& a) {
    std::vector<int> elements;
    for (int i = 0; i < a.GetSize(); ++i) {
        elements.push_back(a.GetAt(i));
    }
    return elements;
}
} // namespace

TEST(ArrayTest, SetSizeZeroFillsNewElements) {
    CIntArray a = MakeArray({7, 8, 9});
    a.SetSize(1);
    a.SetSize(3); // the dropped 8 and 9 must not come back
    EXPECT_EQ(Elements(a), (std::vector<int>{7, 0, 0}));
    a.SetSize(0);
    EXPECT_TRUE(a.IsEmpty());
    // Size 0 also gives up the storage, so GetData returns null.
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(ArrayTest, AddAppendsAndReturnsTheIndex) {
    CIntArray a;
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(6), 1);
    EXPECT_EQ(Elements(a), (std::vector<int>{5, 6}));
}

TEST(ArrayTest, InsertAtInsideAndPastTheEnd) {
    struct Case {
        std::vector<int> initial;
        int nIndex;
        int nCount;
        std::vector<int> expected;
    };
    // An index past the end fills the gap with zeros: inserting at 5 into three elements leaves
    // indexes 3 and 4 zero and puts the 9 at 5. At index 2 of an empty array, two copies give 0,
    // 0, 9, 9.
    const Case cases[] = {
        {{1, 2, 3}, 1, 1, {1, 9, 2, 3}}, {{1, 2, 3}, 0, 2, {9, 9, 1, 2, 3}},
        {{1, 2, 3}, 3, 1, {1, 2, 3, 9}}, {{1, 2, 3}, 5, 1, {1, 2, 3, 0, 0, 9}},
        {{}, 2, 2, {0, 0, 9, 9}},
    };
    for (const Case& c : cases) {
        CIntArray a = MakeArray(c.initial);
        a.InsertAt(c.nIndex, 9, c.nCount);
        EXPECT_EQ(Elements(a), c.expected) << "index " << c.nIndex << ", count " << c.nCount;
    }
}

TEST(ArrayTest, RemoveAtMovesTheRestDown) {
    struct Case {
        int nIndex;
        int nCount;
        std::vector<int> expected;
    };
    // Removing all four elements and removing none are both allowed; a count of 0 is refused by
    // InsertAt but not by RemoveAt.
    const Case cases[] = {
        {1, 1, {1, 3, 4}}, {0, 4, {}}, {3, 1, {1, 2, 3}}, {1, 2, {1, 4}}, {2, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CIntArray a = MakeArray({1, 2, 3, 4});
        a.RemoveAt(c.nIndex, c.nCount);
        EXPECT_EQ(Elements(a), c.expected) << "index " << c.nIndex << ", count " << c.nCount;
    }
}

TEST(ArrayTest, EveryAccessOutsideTheSizeRaisesTheInvalidArgumentError) {
    struct Case {
        const char* lpszWhat;
        std::function<void(CIntArray&)> access;
    };
    // Gives the Append case with count -1 a valid pointer, so that the count alone can be the
    // reason for the refusal.
    const int kOne = 1;
    const Case cases[] = {
        {"GetAt(-1)", [](CIntArray& a) { a.GetAt(-1); }},
        {"GetAt(size)", [](CIntArray& a) { a.GetAt(3); }},
        {"SetAt(size)", [](CIntArray& a) { a.SetAt(3, 0); }},
        {"SetAt(-1)", [](CIntArray& a) { a.SetAt(-1, 0); }},
        {"ElementAt(size)", [](CIntArray& a) { a.ElementAt(3); }},
        {"operator[](-1)", [](CIntArray& a) { a[-1]; }},
        {"const operator[](size)", [](CIntArray& a) { static_cast<const CIntArray&>(a)[3]; }},
        {"SetSize(-1)", [](CIntArray& a) { a.SetSize(-1); }},
        {"InsertAt(-1)", [](CIntArray& a) { a.InsertAt(-1, 0); }},
        {"InsertAt count 0", [](CIntArray& a) { a.InsertAt(0, 0, 0); }},
        {"RemoveAt(-1)", [](CIntArray& a) { a.RemoveAt(-1); }},
        {"RemoveAt(size)", [](CIntArray& a) { a.RemoveAt(3); }},
        {"RemoveAt past the end", [](CIntArray& a) { a.RemoveAt(1, 3); }},
        {"RemoveAt count -1", [](CIntArray& a) { a.RemoveAt(0, -1); }},
        {"Append(NULL, 1)", [](CIntArray& a) { a.Append(nullptr, 1); }},
        {"Append count -1", [&kOne](CIntArray& a) { a.Append(&kOne, -1); }},
    };
    for (const Case& c : cases) {
        // Size 3 makes index 3 the first invalid one, and RemoveAt(1, 3) invalid as well, since 1
        // + 3 is 4.
        CIntArray a = MakeArray({1, 2, 3});
        EXPECT_THROW_PTR(c.access(a), CInvalidArgException) << c.lpszWhat;
        // The arguments have to be checked before anything moves, so the elements are still 1, 2,
        // 3 after the exception.
        EXPECT_EQ(Elements(a), (std::vector<int>{1, 2, 3})) << c.lpszWhat;
    }
}

// A size that GetSize could not return is refused, before the array grows.
TEST(ArrayTest, GrowthPastTheLargestIntSizeRaisesTheInvalidArgumentError) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const BYTE nByte = 0;
    struct Case {
        const char* lpszWhat;
        std::function<void(CByteArray&)> grow;
    };
    // The needed sizes exceed the largest int: the first case needs 2147483647 + 1 elements, the
    // other two 2 + 2147483647. Computed in int, these sums would overflow. Append is given a
    // single readable byte, so its refusal must also come before any copying.
    const Case cases[] = {
        {"InsertAt the largest index", [](CByteArray& a) { a.InsertAt(kMax, 0); }},
        {"InsertAt the largest count", [](CByteArray& a) { a.InsertAt(1, 0, kMax); }},
        {"Append the largest count", [&nByte](CByteArray& a) { a.Append(&nByte, kMax); }},
    };
    for (const Case& c : cases) {
        CByteArray bytes;
        bytes.SetSize(2);
        EXPECT_THROW_PTR(c.grow(bytes), CInvalidArgException) << c.lpszWhat;
        EXPECT_EQ(bytes.GetSize(), 2) << c.lpszWhat;
    }
}

// Adding or inserting one of the array's own elements must copy it before the array moves.
TEST(ArrayTest, AddingAnOwnElementSurvivesReallocation) {
    // Long enough to live on the heap in a string with a small internal buffer, so a copy taken
    // from a moved or freed element would be likely to show.
    const CString strLong("a string too long to be stored inside its object");
    CStringArray strings;
    strings.Add(strLong);
    for (int i = 0; i < 100; ++i) {
        // The argument is an element of the array that Add may be reallocating at that moment.
        strings.Add(strings[0]);
    }
    // The 101 strings become 301; the source is the last element, which itself moves up by 200
    // places.
    strings.InsertAt(0, strings[strings.GetSize() - 1], 200);
    // Index 303 lies two past the end of the 301 strings, so 301 and 302 are filled with empty
    // strings and the size becomes 304.
    strings.InsertAt(strings.GetSize() + 2, strings[0]);
    ASSERT_EQ(strings.GetSize(), 304);
    for (int i = 0; i < strings.GetSize(); ++i) {
        EXPECT_EQ(strings[i], i == 301 || i == 302 ? CString() : strLong) << "element " << i;
    }
}

TEST(ArrayTest, CopyAndAppend) {
    CIntArray a = MakeArray({1, 2});
    const int more[] = {3, 4};
    a.Append(more, 2);
    a.Append(nullptr, 0);
    CIntArray b = MakeArray({9});
    b.Copy(a);
    // Changes the source after the copy; b still starting with 1 proves that the two do not share
    // storage.
    a.SetAt(0, 7);
    EXPECT_EQ(Elements(b), (std::vector<int>{1, 2, 3, 4}));
    // Copying an array onto itself must keep its elements, which clearing the target first would
    // lose.
    b.Copy(b);
    EXPECT_EQ(Elements(b), (std::vector<int>{1, 2, 3, 4}));
}

// Growth is geometric whatever growth step the caller names: appending n bytes one at a time
// reallocates O(log n) times.
TEST(ArrayTest, AppendingOneByteAtATimeReallocatesLogarithmically) {
    constexpr int kBytes = 100000;
    // Doubling from 1 passes 100000 after 17 steps (131072), so 64 leaves room for a gentler
    // factor, while growing by a fixed small step would need thousands of allocations.
    constexpr ULONGLONG kMaxAllocations = 64;
    struct Case {
        const char* lpszWhat;
        std::function<void(CByteArray&, BYTE)> append;
    };
    const Case cases[] = {
        {"Add", [](CByteArray& a, BYTE b) { a.Add(b); }},
        {"SetSize with a growth step of 1",
         [](CByteArray& a, BYTE b) {
             // Asks for a growth step of 1, which taken literally would reallocate for each byte.
             a.SetSize(a.GetSize() + 1, 1);
             a[a.GetSize() - 1] = b;
         }},
        {"InsertAt the end", [](CByteArray& a, BYTE b) { a.InsertAt(a.GetSize(), b); }},
        {"Append", [](CByteArray& a, BYTE b) { a.Append(&b, 1); }},
    };
    for (const Case& c : cases) {
        CByteArray bytes;
        // Opened anew for each case and before the loop, so the count covers the allocations of
        // one way of appending.
        CAllocationHookScope hook;
        for (int i = 0; i < kBytes; ++i) {
            c.append(bytes, static_cast<BYTE>(i));
        }
        EXPECT_LT(hook.GetCount(), kMaxAllocations) << c.lpszWhat;
        ASSERT_EQ(bytes.GetSize(), kBytes) << c.lpszWhat;
        // The last byte is 99999 mod 256, which is 159; it shows that the contents, not only the
        // size, survived the growth.
        EXPECT_EQ(bytes[kBytes - 1], static_cast<BYTE>(kBytes - 1)) << c.lpszWhat;
    }
}
