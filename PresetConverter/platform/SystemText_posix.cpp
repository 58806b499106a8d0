#include "platform/SystemText.h"

bool CSystemText::IsUtf8() {
    return true;
}

bool CSystemText::BackslashSeparates() {
    return false;
}

std::string CSystemText::ToUtf8(const std::string& strText) {
    return strText;
}
