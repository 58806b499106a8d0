#pragma once
#include <string>

// Which files of a library are presets by their names, the same for every front end: a name
// that ends in a product's extension, with something before it (".vxa" alone is a hidden file of
// no name). What macOS leaves beside the files it copies to a disk that cannot keep their
// metadata, an AppleDouble file "._NAME" for each and a "__MACOSX" folder in a zip it made, holds
// no preset and is passed over, with one note for all of it.
class CPresetNames {
public:
    // What a folder's file is to a run, by its name: a preset, what macOS left beside one (an
    // AppleDouble file of a preset's name, passed over with the note), or neither.
    enum Kind { kOther, kPreset, kMacMetadata };
    static Kind KindInFolder(const std::string& strName);
    // Whether a file of that name, without its folder, is taken for a preset.
    static bool IsPresetName(const std::string& strName);
    // An AppleDouble file, whatever its ending.
    static bool IsMacMetadataFile(const std::string& strName);
    // A folder of them, as a zip made on macOS holds it.
    static bool IsMacMetadataFolder(const std::string& strName);
    // "passed over 2 files and 1 folder that macOS leaves beside what it copies (._NAME,
    // __MACOSX): they hold no presets"; empty when there were none.
    static std::string MacMetadataNote(int nFiles, int nFolders);
};
