/*
 * Looks products up by number, by the name a user types or by a path's ending, and words the
 * answers. InExtensionOrder copies the rows of CExtensionTable once and InProductOrder sorts a
 * copy of that; neither list changes afterwards, so references and row pointers into them stay
 * valid. A lookup that finds nothing gives a null pointer, which ParseList turns into an
 * exception, Describe into a bare hex code and EndingMismatch into an empty text.
 */
#include "ProductTable.h"

#include "PresetText.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {
// Changes A to Z only, so the result does not depend on the locale.
std::string Lower(std::string str) {
    for (char& c : str) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return str;
}
} // namespace

const std::vector<tagPRODUCT_ROW>& CProductTable::InExtensionOrder() {
    static const std::vector<tagPRODUCT_ROW> rows(std::begin(CExtensionTable::Rows()),
                                                  std::end(CExtensionTable::Rows()));
    return rows;
}

const std::vector<tagPRODUCT_ROW>& CProductTable::InProductOrder() {
    static const std::vector<tagPRODUCT_ROW> rows = [] {
        std::vector<tagPRODUCT_ROW> sorted = InExtensionOrder();
        std::sort(sorted.begin(), sorted.end(),
                  [](const tagPRODUCT_ROW& a, const tagPRODUCT_ROW& b) {
                      return a.nProduct < b.nProduct;
                  });
        return sorted;
    }();
    return rows;
}

std::vector<int> CProductTable::OthersThan(int nProduct) {
    std::vector<int> products;
    for (const tagPRODUCT_ROW& row : InProductOrder()) {
        if (row.nProduct != nProduct) {
            products.push_back(row.nProduct);
        }
    }
    return products;
}

const tagPRODUCT_ROW* CProductTable::FindByEnding(const std::string& strPath) {
    return CExtensionTable::FindByEnding(strPath.c_str());
}

const tagPRODUCT_ROW* CProductTable::FindByProduct(int nProduct) {
    for (const tagPRODUCT_ROW& row : InExtensionOrder()) {
        if (row.nProduct == nProduct) {
            return &row;
        }
    }
    return nullptr;
}

const tagPRODUCT_ROW* CProductTable::FindByName(const std::string& strName) {
    const std::string strLower = Lower(strName);
    for (const tagPRODUCT_ROW& row : InExtensionOrder()) {
        const std::string strExtension = row.lpszExtension;
        // The typed name is lowered but the extension is not, so a row must hold its extension in
        // lower case, and not empty, for substr(1). Against ".vxa", "VXA" matches by the second
        // test; "0X5a" matches product 0x5A by the third, where both sides are lowered.
        if (strLower == strExtension || strLower == strExtension.substr(1) ||
            strLower == Lower(CPresetText::Code(static_cast<BYTE>(row.nProduct)))) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<int> CProductTable::ParseList(const std::string& strList, bool& bAll) {
    bAll = false;
    std::vector<int> products;
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nComma = strList.find(',', nStart);
        // Without a further comma the length is huge and substr stops at the end of the text. An
        // empty list still gives one empty name, which is looked up like any other.
        const std::string strName = strList.substr(nStart, nComma - nStart);
        const tagPRODUCT_ROW* pRow = FindByName(strName);
        if (Lower(strName) == "all") {
            bAll = true;
        } else if (pRow == nullptr) {
            throw std::invalid_argument("\"" + strName +
                                        "\" names no product: use vxa, vxb, vxc, vxd, 0x56, "
                                        "0x57, 0x58, 0x5A or all");
        } else if (std::find(products.begin(), products.end(), pRow->nProduct) == products.end()) {
            products.push_back(pRow->nProduct);
        }
        if (nComma == std::string::npos) {
            break;
        }
        nStart = nComma + 1;
    }
    // Cleared only after the loop, so an unknown name beside "all" is still refused. The caller
    // has to read bAll, since the empty result does not name the products.
    if (bAll) {
        products.clear();
    }
    return products;
}

std::string CProductTable::Describe(int nProduct) {
    const tagPRODUCT_ROW* pRow = FindByProduct(nProduct);
    const std::string strHex = CPresetText::Code(static_cast<BYTE>(nProduct));
    return pRow != nullptr ? strHex + " (" + pRow->lpszExtension + ")" : strHex;
}

std::string CProductTable::EndingMismatch(const std::string& strPath, int nProduct) {
    const tagPRODUCT_ROW* pRow = FindByEnding(strPath);
    if (pRow == nullptr || pRow->nProduct == nProduct) {
        return std::string();
    }
    return "its ending names " + Describe(pRow->nProduct) + ", but it holds a " +
           Describe(nProduct) + " preset";
}
