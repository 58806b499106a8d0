#include "platform/FileIdentity.h"

#include "platform/OsFile.h"

BOOL CFileIdentity::Query(const char* lpszPath, CFileIdentity& identity) {
    OsFileStatus status;
    if (lpszPath == nullptr || OsPathStatus(lpszPath, TRUE, status) != 0 || !status.bExists) {
        return FALSE;
    }
    identity = status.identity;
    return TRUE;
}
