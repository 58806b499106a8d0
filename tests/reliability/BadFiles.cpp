/*
 * Makes the damaged files as a table of rows, each pairing a function that builds the bytes with
 * the result and text ConvertPreset must give for them. Most builders take an intact preset apart
 * into messages, change one thing through Edited and encode it again, while the framing rows
 * change or add encoded bytes directly. BadFiles makes the table once and shares it; a row's bytes
 * come into being only when its pfnMake is called with a preset. ExpectedReport then turns the
 * row's text into the one to compare with.
 */
#include "reliability/BadFiles.h"

#include "NativePresetConversionServer.h"

namespace {
// A procedure ID that no message of a preset has.
constexpr BYTE kNoPresetProcedure = 0x23;
// Both lists are tried with this count and with kLargestCount, and must refuse each with
// kBadCountText.
constexpr BYTE kTooManyRecords = 101;
// A list states its count in a single byte, so no higher count can be written.
constexpr BYTE kLargestCount = 255;
// The quotes belong to the text; ExpectedReport puts the source path between them.
const char kBadSeekText[] = "A seek went outside the data of \"%s\"";

// The three bytes that begin a list payload.
const Bytes kListLead = {0x00, 0x00, 0x00};

// The edit gets the messages by reference and may change, add or remove some. It works on a list
// made for this call, before encoding, so the caller's spec stays as it was.
template <class TEdit> Bytes Edited(const CPresetSpec& spec, TEdit edit) {
    std::vector<CMessageSpec> messages = PresetMessages(spec);
    edit(messages);
    return EncodeFile(messages);
}

// Replaces the whole payload, lead bytes and count included, and leaves the other messages alone.
// nMessage indexes the list unchecked, so it must be one of the message constants. The lambda may
// capture by reference because Edited calls it before returning.
Bytes WithPayload(const CPresetSpec& spec, int nMessage, const Bytes& payload) {
    return Edited(spec, [&](std::vector<CMessageSpec>& m) { m[nMessage].m_payload = payload; });
}

// A list of one record, the record's bytes given.
Bytes ListOfOne(const Bytes& record) {
    // The count is 1 even when the record is cut short, so the reader sets out to read a record
    // and runs out of bytes inside it. The record 82 00 gives the payload 00 00 00 01 82 00.
    Bytes payload = kListLead;
    payload.push_back(1);
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

Bytes WithModule(const CPresetSpec& spec, const Bytes& record) {
    return WithPayload(spec, kModuleListMsg, ListOfOne(record));
}

Bytes WithModifier(const CPresetSpec& spec, const Bytes& record) {
    return WithPayload(spec, kModifierListMsg, ListOfOne(record));
}

// The count byte has offset 3, behind the three lead bytes. The records behind it stay as they
// were, so only the stated number is wrong. A payload of fewer than four bytes makes at() throw.
Bytes WithCount(const CPresetSpec& spec, int nMessage, BYTE nCount) {
    return Edited(spec,
                  [&](std::vector<CMessageSpec>& m) { m[nMessage].m_payload.at(3) = nCount; });
}

// The payload stays intact, so the procedure ID is the only thing the reader can object to.
Bytes WithProcedure(const CPresetSpec& spec, int nMessage) {
    return Edited(spec, [&](std::vector<CMessageSpec>& m) {
        m[nMessage].m_nProcedureId = kNoPresetProcedure;
    });
}

// The preset's file with bytes put in after its first message.
Bytes WithBytesAfterFirstMessage(const CPresetSpec& spec, const Bytes& bytes) {
    const std::vector<CMessageSpec> messages = PresetMessages(spec);
    // The first message is encoded alone, so that the given bytes can go in raw, even as a message
    // too short to hold a header. The remaining messages follow unchanged, which puts the damage
    // in the middle of the file.
    Bytes file = EncodeMessage(messages[0]);
    file.insert(file.end(), bytes.begin(), bytes.end());
    for (std::size_t i = 1; i < messages.size(); ++i) {
        const Bytes message = EncodeMessage(messages[i]);
        file.insert(file.end(), message.begin(), message.end());
    }
    return file;
}

// A module record of type 0x14, position 0 and effect 100, and what follows it.
Bytes Module(const Bytes& after) {
    // The fixed fields go in front of the given bytes, which begin with the parameter count:
    // Module({0x02, 0x7F}) gives 14 00 00 64 02 7F.
    Bytes record = after;
    record.insert(record.begin(), {0x14, 0x00, 0x00, 0x64});
    return record;
}

// The lambdas capture nothing, which lets them convert to the plain function pointer pfnMake;
// whatever a builder needs must come from the spec or from constants. The names also become test
// names, so they must be unique and hold only letters, digits and underscores.
std::vector<tagBAD_FILE> MakeBadFiles() {
    return {
        // Framing.
        {"EmptyFile", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec&) { return Bytes{}; }},
        {"ByteBeforeTheFirstMessage", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             Bytes file = EncodePreset(s);
             file.insert(file.begin(), 0x00);
             return file;
         }},
        {"ByteAfterTheLastMessage", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             Bytes file = EncodePreset(s);
             file.push_back(0x00);
             return file;
         }},
        {"FileCutBeforeTheLastF7", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             // The last byte is the F7 that ends the last message, so that message is left open.
             Bytes file = EncodePreset(s);
             file.pop_back();
             return file;
         }},
        {"MessageOfF0F7", PRESETCONV_OTHER_ERROR, kInvalidArgumentText,
         [](const CPresetSpec& s) {
             // F0 and F7 make a complete frame with nothing in it. The framing holds, so the
             // failure is an invalid argument and not a bad format.
             return WithBytesAfterFirstMessage(s, {0xF0, 0xF7});
         }},
        {"MessageEndingInItsHeader", PRESETCONV_OTHER_ERROR, kInvalidArgumentText,
         [](const CPresetSpec& s) {
             return WithBytesAfterFirstMessage(s, {0xF0, 0x00, 0x00, 0x7D, 0x00, 0xF7});
         }},
        {"MessageWithoutRoomForItsChecksum", PRESETCONV_OTHER_ERROR, kInvalidArgumentText,
         [](const CPresetSpec& s) {
             // Two bytes more than in the row above: they get past the header but leave nothing
             // for the checksum before F7.
             return WithBytesAfterFirstMessage(s, {0xF0, 0x00, 0x00, 0x7D, 0x00, 0x5A, 0x21, 0xF7});
         }},
        // Checksums.
        {"HeaderChecksum", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             return Edited(
                 s, [](std::vector<CMessageSpec>& m) { m[kHeaderMsg].m_bBadChecksum = true; });
         }},
        {"TrailerChecksum", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             return Edited(
                 s, [](std::vector<CMessageSpec>& m) { m[kTrailerMsg].m_bBadChecksum = true; });
         }},
        // Message count.
        {"EightMessages", PRESETCONV_PRESET_ERROR, kWrongCountText,
         [](const CPresetSpec& s) {
             return Edited(s, [](std::vector<CMessageSpec>& m) { m.pop_back(); });
         }},
        {"TenMessages", PRESETCONV_PRESET_ERROR, kWrongCountText,
         [](const CPresetSpec& s) {
             // The extra message is a copy of the last one and valid in itself, so the count of
             // ten is all that is wrong.
             return Edited(s, [](std::vector<CMessageSpec>& m) { m.push_back(m.back()); });
         }},
        // Procedure IDs, at each of the nine places.
        {"ProcedureOfHeader", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kHeaderMsg); }},
        {"ProcedureOfModuleList", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kModuleListMsg); }},
        {"ProcedureOfBlock1", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kFirstBlockMsg); }},
        {"ProcedureOfBlock2", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kFirstBlockMsg + 1); }},
        {"ProcedureOfBlock3", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kFirstBlockMsg + 2); }},
        {"ProcedureOfBlock4", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kFirstBlockMsg + 3); }},
        {"ProcedureOfModifierList", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kModifierListMsg); }},
        {"ProcedureOfStoredMessage", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kStoredMsg); }},
        {"ProcedureOfTrailer", PRESETCONV_PRESET_ERROR, kBadProcedureText,
         [](const CPresetSpec& s) { return WithProcedure(s, kTrailerMsg); }},
        // Header fields.
        {"SecondTailByteNot8", PRESETCONV_PRESET_ERROR, kWrongCountText,
         [](const CPresetSpec& s) {
             // The spec is const, so a copy is changed. Changing the field here and not in the
             // payload spares working out its offset in the header.
             CPresetSpec damaged = s;
             damaged.m_tail[1] = 0x07;
             return EncodePreset(damaged);
         }},
        {"NameWithoutZero", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // Behind the three lead bytes the name AB runs to the end of the payload without its
             // closing zero.
             return WithPayload(s, kHeaderMsg, {0x00, 0x00, 0x00, 'A', 'B'});
         }},
        {"NameZeroIsTheLastByte", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // The name is closed, but its zero uses up the payload and leaves no byte for the
             // tail.
             return WithPayload(s, kHeaderMsg, {0x00, 0x00, 0x00, 'A', 0x00});
         }},
        {"HeaderEmpty", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) { return WithPayload(s, kHeaderMsg, {}); }},
        {"HeaderCutInItsTail", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // Three lead bytes, the zero of an empty name, and then a single byte of a tail that
             // has at least two.
             return WithPayload(s, kHeaderMsg, {0x00, 0x00, 0x00, 0x00, 0x00});
         }},
        // List counts.
        {"ModuleCount101", PRESETCONV_PRESET_ERROR, kBadCountText,
         [](const CPresetSpec& s) { return WithCount(s, kModuleListMsg, kTooManyRecords); }},
        {"ModuleCount255", PRESETCONV_PRESET_ERROR, kBadCountText,
         [](const CPresetSpec& s) { return WithCount(s, kModuleListMsg, kLargestCount); }},
        {"ModifierCount101", PRESETCONV_PRESET_ERROR, kBadCountText,
         [](const CPresetSpec& s) { return WithCount(s, kModifierListMsg, kTooManyRecords); }},
        {"ModifierCount255", PRESETCONV_PRESET_ERROR, kBadCountText,
         [](const CPresetSpec& s) { return WithCount(s, kModifierListMsg, kLargestCount); }},
        // Short payloads: a list's count lies behind its two repeated bytes, which are seeked over.
        {"ModuleListEmpty", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) { return WithPayload(s, kModuleListMsg, {}); }},
        {"ModuleListOf1Byte", PRESETCONV_FILE_ERROR, kBadSeekText,
         [](const CPresetSpec& s) { return WithPayload(s, kModuleListMsg, {0x00}); }},
        {"ModuleListOf2Bytes", PRESETCONV_FILE_ERROR, kBadSeekText,
         [](const CPresetSpec& s) {
             // The first byte is read, then the seek over the two repeated bytes goes from offset
             // 1 to 3, outside these two bytes. With three bytes it lands exactly on the end,
             // which must be refused too. An empty payload already fails at the first read, hence
             // its other result and text.
             return WithPayload(s, kModuleListMsg, {0x00, 0x00});
         }},
        {"ModuleListOf3Bytes", PRESETCONV_FILE_ERROR, kBadSeekText,
         [](const CPresetSpec& s) { return WithPayload(s, kModuleListMsg, kListLead); }},
        {"ModifierListEmpty", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) { return WithPayload(s, kModifierListMsg, {}); }},
        {"ModifierListOf3Bytes", PRESETCONV_FILE_ERROR, kBadSeekText,
         [](const CPresetSpec& s) { return WithPayload(s, kModifierListMsg, kListLead); }},
        {"TrailerEmpty", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) { return WithPayload(s, kTrailerMsg, {}); }},
        // Cut records and bad value lead bytes.
        {"ModuleCutInItsFixedFields", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // Only two of the four fixed bytes are there.
             return WithModule(s, {0x14, 0x00});
         }},
        {"ModuleCutBeforeAParameter", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // The record states two parameters; 7F is a whole value by itself, and the second is
             // missing.
             return WithModule(s, Module({0x02, 0x7F}));
         }},
        {"ParameterLead80", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             return WithModule(s, Module({0x01, 0x80}));
         }},
        {"ParameterLead85", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             // Five bytes follow the lead, so it is the lead that is refused and not a lack of
             // bytes, which would give kCorruptText.
             return WithModule(s, Module({0x01, 0x85, 0x01, 0x02, 0x03, 0x04, 0x05}));
         }},
        {"ParameterLeadFF", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             // Nothing follows the lead, so it must be refused before any byte behind it is asked
             // for; otherwise the text would be kCorruptText.
             return WithModule(s, Module({0x01, 0xFF}));
         }},
        {"TwoByteValueCut", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             // 82 is a valid lead that calls for two bytes, and one is there. The next row does
             // the same with 84, four bytes and three.
             return WithModule(s, Module({0x01, 0x82, 0x01}));
         }},
        {"FourByteValueCut", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             return WithModule(s, Module({0x01, 0x84, 0x01, 0x02, 0x03}));
         }},
        {"ModifierCutInItsCounts", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             return WithModifier(s, {0x82, 0x00});
         }},
        {"LinkCutBeforeItsValues", PRESETCONV_PRESET_ERROR, kCorruptText,
         [](const CPresetSpec& s) {
             return WithModifier(s, {0x82, 0x00, 0x01, 0x05, 0x03});
         }},
        {"LinkValueLead80", PRESETCONV_PRESET_ERROR, kBadFormatText,
         [](const CPresetSpec& s) {
             // The five bytes of the row above and one more, so the reader gets as far as the
             // link's first value and refuses its lead. That changes the text from kCorruptText to
             // kBadFormatText.
             return WithModifier(s, {0x82, 0x00, 0x01, 0x05, 0x03, 0x80});
         }},
    };
}
} // namespace

const std::vector<tagBAD_FILE>& BadFiles() {
    // Made on the first call and kept until the program ends, so callers may hold on to the
    // reference and to its rows.
    static const std::vector<tagBAD_FILE> s_badFiles = MakeBadFiles();
    return s_badFiles;
}

std::string ExpectedReport(const char* lpszReport, const std::string& strSource) {
    std::string strText = lpszReport;
    // A text without "%s" comes back unchanged, so callers need not know which rows name the
    // source. Only the first "%s" is replaced, and a "%s" within the path itself stays as it is.
    const std::size_t nAt = strText.find("%s");
    if (nAt != std::string::npos) {
        strText.replace(nAt, 2, strSource);
    }
    return strText;
}
