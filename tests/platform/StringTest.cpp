/*
 * Checks the string class at its edges: null and counted construction, index limits, taking the
 * end of a text, and lower case. Bad counts and indexes are expected as CInvalidArgException
 * raised by pointer.
 */
#include "platform/String.h"
#include "platform/InvalidArgException.h"

#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringTest, NullGivesAnEmptyString) {
    const CString str(nullptr);
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_STREQ(str.GetString(), "");
    // Null is accepted with a count of 0 only; a count of 1 would promise a character that is not
    // there.
    EXPECT_TRUE(CString(nullptr, 0).IsEmpty());
    EXPECT_THROW_PTR(CString(nullptr, 1), CInvalidArgException);
    EXPECT_THROW_PTR(CString("abc", -1), CInvalidArgException);
}

TEST(StringTest, CountedConstructionKeepsEmbeddedZeros) {
    const CString str("a\0b", 3);
    EXPECT_EQ(str.GetLength(), 3);
    EXPECT_EQ(str.GetAt(2), 'b');
    // The length is 3, so 2 is the last valid index; the position of the terminator is refused as
    // well.
    EXPECT_THROW_PTR(str.GetAt(3), CInvalidArgException);
    EXPECT_THROW_PTR(str.GetAt(-1), CInvalidArgException);
}

TEST(StringTest, RightTakesTheLastCharacters) {
    struct Case {
        const char* lpszText;
        int nCount;
        const char* lpszExpected;
    };
    // A count beyond the length gives the whole text: "vxa" has three characters, and asking for
    // four returns all three.
    const Case cases[] = {
        {"preset.VXA", 4, ".VXA"},
        {".vxa", 4, ".vxa"},
        {"vxa", 4, "vxa"},
        {"", 4, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CString(c.lpszText).Right(c.nCount), c.lpszExpected)
            << '"' << c.lpszText << "\" " << c.nCount;
    }
    EXPECT_THROW_PTR(CString("abc").Right(-1), CInvalidArgException);
}

// Paths are in the ANSI code page: only A to Z change, never the bytes of other letters.
TEST(StringTest, MakeLowerChangesAsciiLettersOnly) {
    // The characters @ [ ` { lie directly beside A, Z, a and z in ASCII, so a range wrong by one
    // would change them.
    CString str("@AZ[`az{\xC0\xC4\xDE.VXA");
    str.MakeLower();
    EXPECT_EQ(std::string(str.GetString()), std::string("@az[`az{\xC0\xC4\xDE.vxa"));
}
