/*
 * Describes a refused SysEx message by a cause number, from which the error text is looked up on
 * request.
 */
#pragma once
#include "platform/Exception.h"

// A SysEx message that is malformed or damaged.
class CSysExException : public CException {
    DECLARE_RUNTIME_CLASS(CSysExException)

public:
    // Order matters here: the numbers index the text table.
    enum Cause {
        badFormat = 0,
        badManufacturerId = 1,
        badDeviceId = 2,
        badProductId = 3,
        badProcedureId = 4,
        corruptData = 5,
    };

    explicit CSysExException(int nCause);
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    [[noreturn]] static void Throw(int nCause);

    int m_nCause;
};
