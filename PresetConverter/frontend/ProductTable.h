#pragma once
#include "ExtensionTable.h"

#include <string>
#include <vector>

// One product of the family: the library's extension-table row that names it.
using tagPRODUCT_ROW = tagEXTENSION_ROW;

// The four products. The converter matches a destination's ending against them in extension
// order (0x5A before 0x58); people read them in product order.
class CProductTable {
public:
    // In the order the converter walks its extensions.
    static const std::vector<tagPRODUCT_ROW>& InExtensionOrder();
    // By product ID, 0x56 first.
    static const std::vector<tagPRODUCT_ROW>& InProductOrder();
    // Every product but nProduct, in product order: what a preset of nProduct converts to when
    // all products are asked for.
    static std::vector<int> OthersThan(int nProduct);

    // The row whose extension equals the path's last four characters, lower-cased, as the
    // converter compares them; null when none does.
    static const tagPRODUCT_ROW* FindByEnding(const std::string& strPath);
    static const tagPRODUCT_ROW* FindByProduct(int nProduct);
    // "vxb", ".vxb" or "0x57", in any letter case; null for anything else.
    static const tagPRODUCT_ROW* FindByName(const std::string& strName);

    // A comma-separated list of names as FindByName takes them, or "all" (bAll set, no
    // products). Raises std::invalid_argument saying which name is unknown.
    static std::vector<int> ParseList(const std::string& strList, bool& bAll);

    // "0x57 (.vxb)", or "0x59" for a product the family does not know.
    static std::string Describe(int nProduct);
    // What a file's ending says against the product of the preset it holds: "its ending names
    // 0x56 (.vxa), but it holds a 0x57 (.vxb) preset"; empty when the ending names that product,
    // or none.
    static std::string EndingMismatch(const std::string& strPath, int nProduct);
};
