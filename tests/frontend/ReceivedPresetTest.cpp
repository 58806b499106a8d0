// A preset read from a dump's bytes is held to the test of a preset file: the very preset when
// they are whole, and the failing message named when they are not.

#include "frontend/ReceivedPreset.h"
#include "frontend/ToolError.h"
#include "support/PresetBuilder.h"

#include <gtest/gtest.h>

namespace {
// Only the name, the product and one module are set here; the first test reads these same values
// back.
CPresetSpec Spec() {
    CPresetSpec spec;
    spec.m_strName = "Received";
    spec.m_nProductId = 0x57;
    spec.AddModule({0x14, 0, 2101, {{127, 0}, {300, 2}}});
    return spec;
}

// Copies the encoded file byte by byte into the plain vector that the CReceivedPreset constructor
// is given here.
std::vector<unsigned char> Wire(const std::vector<CMessageSpec>& messages) {
    const Bytes bytes = EncodeFile(messages);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TEST(ReceivedPreset, ReadsTheDumpsPreset) {
    const CReceivedPreset received(Wire(PresetMessages(Spec())), "the dump");
    EXPECT_EQ(0x57, received.GetPreset().m_nProductId);
    EXPECT_STREQ("Received", received.GetPreset().m_strName.GetString());
    EXPECT_EQ(1, received.GetPreset().m_modules.GetSize());
}

// Starts from a whole preset for each case, damages one message before encoding, and expects the
// constructor to throw a CToolError whose file, problem and detail are checked separately.
TEST(ReceivedPreset, NamesTheMessageThatFails) {
    struct tagCASE {
        const char* lpszName;
        void (*damage)(std::vector<CMessageSpec>&);
        const char* lpszDetail;
    };
    // Messages are counted from 1 in the text, so the block at index 2 is reported as message 3.
    // Both details stop at "from byte ", which leaves the offset itself unchecked, and the second
    // checks only the position, not the reason in front of it.
    const tagCASE cases[] = {
        {"checksum of the third",
         [](std::vector<CMessageSpec>& m) { m[kFirstBlockMsg].m_bBadChecksum = true; },
         "A SysEx message contains corrupt data (message 3 of 9, from byte "},
        {"procedure of the eighth",
         [](std::vector<CMessageSpec>& m) { m[kStoredMsg].m_nProcedureId = 0x30; },
         "(message 8 of 9, from byte "},
    };
    for (const tagCASE& c : cases) {
        // Built anew for each case, so the damage done by one does not carry into the next.
        std::vector<CMessageSpec> messages = PresetMessages(Spec());
        c.damage(messages);
        try {
            CReceivedPreset received(Wire(messages), "the dump");
            // Reached only if the constructor accepted the damaged bytes; without it such a case
            // would pass unnoticed.
            ADD_FAILURE() << c.lpszName << ": read";
        } catch (const CToolError& error) {
            EXPECT_EQ("the dump", error.GetFile()) << c.lpszName;
            EXPECT_EQ("is not a valid preset", error.GetProblem()) << c.lpszName;
            EXPECT_NE(std::string::npos, error.GetDetail().find(c.lpszDetail))
                << c.lpszName << ": " << error.GetDetail();
        }
    }
}
} // namespace
