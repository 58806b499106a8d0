/*
 * Sorts file names into presets, macOS leftovers and the rest by the name alone, without opening a
 * file, and words the note on what was passed over.
 */
#include "PresetNames.h"

#include "PresetText.h"
#include "ProductTable.h"

#include <cstring>

namespace {
const char* const kAppleDoublePrefix = "._";
const char* const kMacMetadataFolder = "__MACOSX";
} // namespace

bool CPresetNames::IsPresetName(const std::string& strName) {
    const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(strName);
    // The length must exceed the extension's: ".vxa" has 4 characters, so a preset's name needs at
    // least 5.
    return pRow != nullptr && strName.size() > std::strlen(pRow->lpszExtension) &&
           !IsMacMetadataFile(strName);
}

CPresetNames::Kind CPresetNames::KindInFolder(const std::string& strName) {
    if (IsMacMetadataFile(strName)) {
        // "._Pad.vxa" counts for the note, while "._notes.txt" is as foreign to the run as any
        // other file.
        return CProductTable::FindByEnding(strName) != nullptr ? kMacMetadata : kOther;
    }
    return IsPresetName(strName) ? kPreset : kOther;
}

bool CPresetNames::IsMacMetadataFile(const std::string& strName) {
    // A name shorter than the prefix, even an empty one, compares unequal and raises nothing.
    return strName.compare(0, std::strlen(kAppleDoublePrefix), kAppleDoublePrefix) == 0;
}

bool CPresetNames::IsMacMetadataFolder(const std::string& strName) {
    return strName == kMacMetadataFolder;
}

std::string CPresetNames::MacMetadataNote(int nFiles, int nFolders) {
    if (nFiles == 0 && nFolders == 0) {
        return std::string();
    }
    // A count of zero adds no words, so 2 files alone read "2 files" with no "and".
    const std::string strFiles = nFiles == 0 ? std::string() : CPresetText::Count(nFiles, "file");
    const std::string strFolders =
        nFolders == 0 ? std::string() : CPresetText::Count(nFolders, "folder");
    const std::string strAnd = nFiles != 0 && nFolders != 0 ? " and " : "";
    return "passed over " + strFiles + strAnd + strFolders +
           " that macOS leaves beside what it copies (._NAME, __MACOSX): they hold no presets";
}
