#pragma once
#include "ConvertPresetDll.h"
#include "ImportPatch.h"
#include "PresetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A test of the loaded DLL with a scratch folder of its own. While it runs, the DLL's message
// box is answered here: each report is recorded with its style, and none ever waits for a user.
class CDllTest : public ::testing::Test {
public:
    struct tagREPORT {
        std::string strText;
        UINT nType;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    static const CConvertPresetDll& Dll() { return CConvertPresetDll::Get(); }
    // The reports shown since the test began.
    static const std::vector<tagREPORT>& Reports();

    // The path of lpszName in the scratch folder.
    std::string Path(const char* lpszName) const { return m_folder.Path(lpszName); }
    // The bytes of the first example preset of product nProductId.
    static Bytes ExampleOf(int nProductId);
    // That example copied into the scratch folder as lpszName.
    void CopyExample(int nProductId, const char* lpszName) const {
        WriteFileBytes(Path(lpszName), ExampleOf(nProductId));
    }

    CTempDir m_folder;

private:
    static int WINAPI AnswerMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption,
                                       UINT nType);

    std::unique_ptr<CImportPatch> m_pMessageBox;
};
