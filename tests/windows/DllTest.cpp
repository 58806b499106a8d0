/*
 * Diverts the DLL's MessageBoxA import to a recording function for the length of each test. SetUp
 * empties the shared g_reports before patching, AnswerMessageBox appends to it on each call, and
 * TearDown restores the import.
 */
#include "DllTest.h"

namespace {
std::vector<CDllTest::tagREPORT> g_reports;
}

void CDllTest::SetUp() {
    ASSERT_NE(nullptr, Dll().Function()) << Dll().Error();
    g_reports.clear();
    m_pMessageBox.reset(new CImportPatch(Dll().Module(), "USER32.dll", "MessageBoxA",
                                         reinterpret_cast<void*>(&AnswerMessageBox)));
    ASSERT_TRUE(m_pMessageBox->IsPatched());
}

void CDllTest::TearDown() {
    m_pMessageBox.reset();
}

const std::vector<CDllTest::tagREPORT>& CDllTest::Reports() {
    return g_reports;
}

// Static because the system's callback signature carries no test object, which is why the reports
// are kept in a global.
int WINAPI CDllTest::AnswerMessageBox(HWND, LPCSTR lpszText, LPCSTR, UINT nType) {
    g_reports.push_back({lpszText != nullptr ? lpszText : "", nType});
    return IDOK;
}

Bytes CDllTest::ExampleOf(int nProductId) {
    for (const std::string& strExample : ExamplePaths()) {
        // ExamplePaths keeps only names with a known product, so ProductOf is not null here.
        if (ProductOf(strExample)->nProductId == nProductId) {
            return ReadFileBytes(strExample);
        }
    }
    ADD_FAILURE() << "no example preset of product " << nProductId;
    return Bytes();
}
