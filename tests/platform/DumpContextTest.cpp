/*
 * Checks the text that CDumpContext writes to the stream it is built on. Each test gives it a
 * fresh string stream and compares the whole output, so separators and line ends count too.
 */
#include "platform/DumpContext.h"
#include "platform/InvalidArgException.h"

#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

TEST(DumpContextTest, HexDumpBreaksLinesAtTheWidth) {
    struct Case {
        int nBytes;
        int nWidth;
        const char* lpszExpected;
    };
    const Case cases[] = {
        {0, 16, ""},
        {3, 16, "H: 00 01 02\n"},
        {3, 2, "H: 00 01\nH: 02\n"},
        {16, 16, "H: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"},
        {17, 16, "H: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\nH: 10\n"},
    };
    // Seventeen bytes, 0x00 to 0x10, serve all cases; each case dumps only its first nBytes.
    std::vector<BYTE> bytes(17);
    std::iota(bytes.begin(), bytes.end(), BYTE{0});
    for (const Case& c : cases) {
        std::ostringstream os;
        CDumpContext dc(os);
        dc.HexDump("H:", bytes.data(), c.nBytes, c.nWidth);
        EXPECT_EQ(os.str(), c.lpszExpected) << c.nBytes << " bytes, width " << c.nWidth;
    }
}

TEST(DumpContextTest, WritesTextNumbersAndHighBytes) {
    std::ostringstream os;
    CDumpContext dc(os);
    // A typed variable makes the null go to the operator for text, which writes "(null)".
    const char* lpszNull = nullptr;
    const BYTE high[] = {0xF0, 0xFF};
    dc << "n=" << -5 << " " << lpszNull << "\n";
    // With an empty prefix the line still starts with the separating space, and 0xF0 prints as two
    // digits without sign extension.
    dc.HexDump("", high, 2, 16);
    EXPECT_EQ(os.str(), "n=-5 (null)\n F0 FF\n");
}

TEST(DumpContextTest, HexDumpRejectsBadArguments) {
    std::ostringstream os;
    CDumpContext dc(os);
    const BYTE nByte = 0;
    EXPECT_THROW_PTR(dc.HexDump("H:", &nByte, -1, 16), CInvalidArgException);
    EXPECT_THROW_PTR(dc.HexDump("H:", &nByte, 1, 0), CInvalidArgException);
    EXPECT_THROW_PTR(dc.HexDump("H:", nullptr, 1, 16), CInvalidArgException);
    // The arguments are checked before any output, so a refused dump leaves not even its prefix.
    EXPECT_EQ(os.str(), "");
}
