/*
 * Carries out the commands that report on presets: describing them, checking them and explaining
 * what a conversion would change. Each command turns its inputs into a list of files with
 * FindPresetFiles, then loads and reports them one at a time; a file that fails sets the exit
 * status and the run goes on with the next. Describing and explaining also ask the record of the
 * preset's folder whether the file is a copy the tool made. In JSON mode a preset that cannot be
 * loaded becomes an entry of the array on standard output instead of a failure line.
 */
#include "InspectCommands.h"

#include "ExitStatus.h"
#include "ExplainPictures.h"
#include "OutputRecords.h"
#include "PresetSearch.h"
#include "ToolLines.h"

#include "frontend/ConversionDocument.h"
#include "frontend/ConversionPicture.h"
#include "frontend/Failure.h"
#include "frontend/MidiDataCheck.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetJson.h"
#include "frontend/PresetNames.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"

#include "platform/ToolHost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
constexpr int kJsonIndent = 2;
} // namespace

// Files and *pBelow grow in step, so one index serves both. nStatus is only ever turned to failure
// here, never back to success, and the caller must set it first.
std::vector<std::string> FindPresetFiles(const std::vector<std::string>& inputs, int& nStatus,
                                         std::vector<std::string>* pBelow) {
    std::vector<std::string> files;
    int nMacFiles = 0;
    int nMacFolders = 0;
    for (const std::string& strInput : inputs) {
        std::error_code error;
        // False for a path that does not exist, too: it goes into the list as a file, and the
        // caller's loading reports it.
        if (!std::filesystem::is_directory(PathOf(strInput), error)) {
            // A metadata file named directly is only counted for the note at the end; it is no
            // failure and leaves the status alone.
            if (CPresetNames::IsMacMetadataFile(TextOf(PathOf(strInput).filename()))) {
                ++nMacFiles;
            } else {
                files.push_back(strInput);
                if (pBelow != nullptr) {
                    pBelow->push_back(TextOf(PathOf(strInput).filename()));
                }
            }
            continue;
        }
        const CPresetSearch::tagRESULT found =
            CPresetSearch::Find(PathOf(strInput), std::filesystem::path(), nullptr);
        for (const std::string& strFailure : found.failures) {
            CToolLines::Fail(strFailure);
        }
        for (const std::string& strSkip : found.skips) {
            CToolLines::Fail(strSkip); // on standard error, which a JSON document does not take
        }
        // Said only when the search itself had no failure, since otherwise the lines above already
        // tell why nothing was found.
        if (found.files.empty() && found.failures.empty()) {
            CToolLines::Fail(
                CFailure(strInput, "no preset files were found in the folder", "").what());
        }
        // A folder with 3 presets and one failure still has its presets handled, but the run ends
        // as a failure, as it does for a folder with none.
        nStatus = found.files.empty() || !found.failures.empty() ? kExitFailure : nStatus;
        for (const CPresetSearch::tagFOUND& file : found.files) {
            files.push_back(TextOf(found.FileOf(file)));
            if (pBelow != nullptr) {
                // For the input lib, the file lib/live/Song.vxa gives live/Song.vxa, which lets
                // pictures keep the folder's layout.
                pBelow->push_back(TextOf(found.FileOf(file).lexically_relative(PathOf(strInput))));
            }
        }
        nMacFiles += found.nMacFiles;
        nMacFolders += found.nMacFolders;
    }
    const std::string strNote = CPresetNames::MacMetadataNote(nMacFiles, nMacFolders);
    if (!strNote.empty()) {
        CToolLines::Fail(strNote); // on standard error, with the skips
    }
    return files;
}

namespace {
// The original of a preset that the record of its folder names as the tool's own copy; empty
// for any other. What is wrong with a record is said on standard error.
std::string CopyOf(COutputRecords& records, const CPresetSource& source) {
    const std::string strFolder = TextOf(PathOf(source.GetPath()).parent_path());
    // A bare file name has an empty parent path, so the current folder is named as "." for the
    // lookup.
    const std::string strOriginal =
        records.CopyOf(strFolder.empty() ? "." : strFolder, source.GetPath(), source.GetDigest());
    // Taken after each lookup, so the problems come out next to the preset that brought them up.
    for (const std::string& strProblem : records.TakeProblems()) {
        CToolLines::Fail(strProblem);
    }
    return strOriginal;
}
} // namespace

int RunInfo(const std::vector<std::string>& inputs, bool bJson) {
    // Filled over the whole loop and printed once at the end, so the JSON is a whole array even
    // when no preset was found or some failed.
    CJsonValue descriptions = CJsonValue::Array();
    int nStatus = kExitSuccess;
    bool bFirst = true;
    COutputRecords records;
    for (const std::string& strFile : FindPresetFiles(inputs, nStatus)) {
        CPresetSource source(strFile);
        try {
            source.Load();
        } catch (const CFailure& error) {
            nStatus = kExitFailure;
            if (bJson) {
                descriptions.Add(CPresetJson::DescribeFailure(strFile, error.WhatIsWrong()));
            } else {
                CToolLines::Fail(error.what());
            }
            continue;
        }
        const std::string strMadeFrom = CopyOf(records, source);
        if (bJson) {
            descriptions.Add(CPresetJson::Describe(strFile, source.GetPreset(), strMadeFrom));
        } else {
            std::printf(
                "%s%s", bFirst ? "" : "\n",
                CPresetDescription::ToText(strFile, source.GetPreset(), strMadeFrom).c_str());
            // Turned off only after a description is printed: the blank line stands between
            // descriptions, not ahead of the first one after failed files.
            bFirst = false;
        }
    }
    if (bJson) {
        std::printf("%s\n", descriptions.Dump(kJsonIndent).c_str());
    }
    return nStatus;
}

int RunCheck(const std::vector<std::string>& inputs) {
    int nStatus = kExitSuccess;
    for (const std::string& strFile : FindPresetFiles(inputs, nStatus)) {
        CPresetSource source(strFile);
        std::vector<BYTE> bytes;
        try {
            // The bytes are kept besides the parsed preset because the MIDI check further down
            // works on them.
            bytes = source.LoadBytes();
        } catch (const CFailure& error) {
            nStatus = kExitFailure;
            // The verdict on a bad file is this command's result, so it goes out by Say like the
            // OK lines, not by Fail.
            CToolLines::Say(strFile + ": INVALID: " + error.WhatIsWrong());
            continue;
        }
        const CPreset& preset = source.GetPreset();
        CToolLines::Say(strFile + ": OK (" + CProductTable::Describe(preset.m_nProductId) +
                        " preset \"" + CPresetText::ToUtf8(preset.m_strName.GetString()) + "\", " +
                        CPresetText::Count(preset.m_modules.GetSize(), "module") + ", " +
                        CPresetText::Count(preset.m_modifiers.GetSize(), "modifier") + ")");
        const std::string strMismatch = CProductTable::EndingMismatch(strFile, preset.m_nProductId);
        // Warnings leave the status as it is: a valid preset with a mismatched ending or
        // unsuitable MIDI data still counts as a success.
        if (!strMismatch.empty()) {
            CToolLines::Say(strFile + ": WARNING: " + strMismatch);
        }
        const std::string strNoMidi = CMidiDataCheck::WhyNot(bytes);
        if (!strNoMidi.empty()) {
            CToolLines::Say(strFile + ": WARNING: " + strNoMidi);
        }
    }
    return nStatus;
}

namespace {
// The document of explain --json, an entry at a time, so that the tool holds no more than one
// explanation's: the same text as the whole array's Dump.
class CJsonEntries {
public:
    void Add(const CJsonValue& entry) {
        // "%*s" with an empty string prints kJsonIndent spaces. The first entry thus starts with
        // "[", a line break and two spaces, later ones with "," in place of the bracket; the 1
        // given to Dump sets the entry's own lines one level in.
        std::printf("%s\n%*s%s", m_bFirst ? "[" : ",", kJsonIndent, "",
                    entry.Dump(kJsonIndent, 1).c_str());
        m_bFirst = false;
    }
    // If nothing was added, the opening bracket has not been printed either, so both come out here
    // as "[]".
    void Finish() const { std::printf("%s\n", m_bFirst ? "[]" : "\n]"); }

private:
    bool m_bFirst = true;
};

// One conversion of one preset explained: in text on standard output, or as an entry of the
// document; and its picture written. Returns whether anything failed.
bool ExplainOne(const CPresetSource& source, int nProduct, const std::string& strPicture,
                CJsonEntries* pEntries) {
    const CPreset& preset = source.GetPreset();
    if (pEntries == nullptr) {
        CToolLines::Say(source.GetPath() + ": " + CProductTable::Describe(preset.m_nProductId) +
                        " to " + CProductTable::Describe(nProduct));
    }
    // These keep their initial values unless their case comes up; the entry built at the end tells
    // the outcomes apart by them.
    CJsonValue refusal;
    std::unique_ptr<CConversionExplanation> pExplanation;
    std::string strError;
    try {
        const CConversionVerdict verdict = source.AskVerdict(nProduct);
        if (verdict.Converts()) {
            pExplanation = source.Explanation(nProduct);
        } else {
            // A refusal is an answer and not a failure: strError stays empty, so it does not make
            // the function return true.
            refusal = CPresetJson::Refusal(verdict.GetRefusal(), verdict.Describe(preset));
            if (pEntries == nullptr) {
                CToolLines::Say("  " + std::string(CConversionVerdict::kDoesNotConvert) + ": " +
                                verdict.Describe(preset));
            }
        }
    } catch (const CFailure& error) {
        if (pEntries == nullptr) {
            CToolLines::Fail(error.what()); // the document says it otherwise
        }
        strError = error.WhatIsWrong();
    }
    if (pExplanation != nullptr && pEntries == nullptr) {
        for (const std::string& strLine : pExplanation->GetLines()) {
            CToolLines::Say("  " + strLine);
        }
    }
    bool bFailed = !strError.empty();
    CJsonValue picture;
    // Without an explanation there is nothing to draw, so a refused or failed conversion leaves no
    // picture file.
    if (pExplanation != nullptr && !strPicture.empty()) {
        try {
            CExplainPictures::Write(strPicture,
                                    CConversionPicture::Draw(pExplanation->GetChanges()));
            picture = CPresetText::Utf8(strPicture);
            if (pEntries == nullptr) {
                CToolLines::Say("  picture: " + strPicture);
            }
        } catch (const CFailure& error) {
            // Said in JSON mode as well, because the entry's "error" covers only the conversion;
            // its "picture" just stays unset.
            CToolLines::Fail(error.what());
            bFailed = true;
        }
    }
    // Added last, once the picture's outcome is known, and for refusals and errors too, so each
    // conversion tried has its entry.
    if (pEntries != nullptr) {
        pEntries->Add(
            CJsonValue::Object()
                .Set("file", CPresetText::Utf8(source.GetPath()))
                .Set("from", CPresetJson::Product(preset.m_nProductId))
                .Set("to", CPresetJson::Product(nProduct))
                .Set("converts", pExplanation != nullptr)
                .Set("refused_by", refusal)
                .Set("error", strError.empty() ? CJsonValue() : CPresetText::Utf8(strError))
                .Set("explanation", pExplanation != nullptr
                                        ? CConversionDocument::Make(pExplanation->GetChanges())
                                        : CJsonValue())
                .Set("picture", picture));
    }
    return bFailed;
}

// A preset not explained: said, or in the document.
void Failed(const std::string& strFile, const CFailure& error, CJsonEntries* pEntries) {
    if (pEntries == nullptr) {
        CToolLines::Fail(error.what());
    } else {
        pEntries->Add(CPresetJson::DescribeFailure(strFile, error.WhatIsWrong()));
    }
}
} // namespace

int RunExplain(const tagEXPLAIN_OPTIONS& options) {
    int nStatus = kExitSuccess;
    std::vector<std::string> below;
    const std::vector<std::string> files = FindPresetFiles(options.inputs, nStatus, &below);
    // Decided from what was asked, before any file is loaded: two files with one target count as
    // several even if one of them then fails to load.
    const bool bSeveral = files.size() > 1 || options.bAllTargets || options.targets.size() > 1;
    const CExplainPictures pictures(options.strPictures, bSeveral);
    CJsonEntries entries;
    CJsonEntries* pEntries = options.bJson ? &entries : nullptr;
    COutputRecords records;
    for (std::size_t i = 0; i < files.size(); ++i) {
        CPresetSource source(files[i]);
        try {
            source.Load();
        } catch (const CFailure& error) {
            nStatus = kExitFailure;
            Failed(files[i], error, pEntries);
            continue;
        }
        const std::string strMadeFrom = CopyOf(records, source);
        // A copy the tool made is not explained: it counts as a failure, and the message points to
        // the original instead.
        if (!strMadeFrom.empty()) {
            nStatus = kExitFailure;
            const CFailure error(files[i],
                                 CPresetDescription::CopyText(strMadeFrom) + "; explain " +
                                     strMadeFrom + " for what converting the original changes",
                                 "");
            Failed(files[i], error, pEntries);
            continue;
        }
        const int nOwn = source.GetPreset().m_nProductId;
        // Worked out anew for each preset, since with all targets the list depends on the preset's
        // own product.
        for (int nProduct :
             options.bAllTargets ? CProductTable::OthersThan(nOwn) : options.targets) {
            // An empty path tells ExplainOne to draw nothing; below[i] belongs to files[i].
            const std::string strPicture =
                pictures.IsWanted() ? pictures.PathFor(below[i], nProduct) : std::string();
            if (ExplainOne(source, nProduct, strPicture, pEntries)) {
                nStatus = kExitFailure;
            }
        }
    }
    // Needed even when no entry was added, as it closes the array or prints the empty one.
    if (options.bJson) {
        entries.Finish();
    }
    return nStatus;
}
