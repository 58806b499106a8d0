/*
 * Works out the path of each SVG picture and writes it. The constructor settles once whether the
 * path given is a folder or the picture itself, and PathFor follows that choice for each preset
 * and product.
 */
#include "ExplainPictures.h"

#include "WholeFile.h"

#include "frontend/Failure.h"
#include "frontend/ProductTable.h"
#include "platform/CaughtFailure.h"
#include "platform/File.h"
#include "platform/ToolHost.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char* kCannotWrite = "the picture cannot be written";
constexpr const char* kPictureEnding = ".svg";
} // namespace

CExplainPictures::CExplainPictures(std::string strPath, bool bSeveral)
    : m_strPath(std::move(strPath)), m_bIntoFolder(bSeveral) {
    std::error_code error;
    // With several pictures the path is taken as a folder even if nothing exists there yet; a
    // failed lookup counts as no folder.
    m_bIntoFolder = m_bIntoFolder || std::filesystem::is_directory(PathOf(m_strPath), error);
}

std::string CExplainPictures::PathFor(const std::string& strBelow, int nProduct) const {
    if (!m_bIntoFolder) {
        return m_strPath;
    }
    const std::filesystem::path below = PathOf(strBelow);
    const std::string strName = TextOf(below.stem()) +
                                CProductTable::FindByProduct(nProduct)->lpszExtension +
                                kPictureEnding;
    return TextOf((PathOf(m_strPath) / below.parent_path() / PathOf(strName)).lexically_normal());
}

void CExplainPictures::Write(const std::string& strPath, const std::string& strPicture) {
    const std::filesystem::path folder = PathOf(strPath).parent_path();
    std::error_code made;
    if (!folder.empty()) {
        // The error code is not looked at: if the folder is still missing, the write below fails
        // and reports it.
        std::filesystem::create_directories(folder, made);
    }
    CWholeFile::Write(strPath, strPicture.data(), strPicture.size(), kCannotWrite);
}
