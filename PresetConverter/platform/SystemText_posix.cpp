/*
 * Narrow text is taken as UTF-8 and copied through unchecked.
 */
#include "platform/SystemText.h"

bool CSystemText::IsUtf8() {
    return true;
}

std::string CSystemText::ToUtf8(const std::string& strText) {
    return strText;
}
