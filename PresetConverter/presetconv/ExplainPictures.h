#pragma once
#include <string>

// Where `presetconv explain --svg PATH` puts its pictures, and their writing. One picture goes
// to PATH itself; several, or any into a folder that PATH names, go into that folder, each named
// as convert names the output it pictures, with ".svg" after, below the preset's folder path
// relative to the folder named: lib/live/Song.vxa's picture for 0x57 is PATH/live/Song.vxb.svg,
// and a file named directly has its picture at the top.
class CExplainPictures {
public:
    // bSeveral: whether the run may draw more than one picture.
    CExplainPictures(std::string strPath, bool bSeveral);

    bool IsWanted() const { return !m_strPath.empty(); }
    // The picture's path for the preset at strBelow (its path below the folder named, or its
    // name) converted to nProduct.
    std::string PathFor(const std::string& strBelow, int nProduct) const;
    // Writes the picture whole in one step, replacing one of that name, its folders made as
    // needed; raises CFailure naming the path.
    static void Write(const std::string& strPath, const std::string& strPicture);

private:
    std::string m_strPath;
    bool m_bIntoFolder;
};
