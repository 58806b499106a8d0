/*
 * Finds a file's identity through CFile::GetStatus; on a null path, a system error or a missing
 * file, identity stays untouched.
 */
#include "platform/FileIdentity.h"

#include "platform/File.h"

BOOL CFileIdentity::Query(const char* lpszPath, CFileIdentity& identity) {
    if (lpszPath == nullptr) {
        return FALSE;
    }
    CPathStatus status;
    CFile::GetStatus(lpszPath, status); // counted with the disk file's other calls
    if (status.m_lOsError != 0 || !status.m_bExists) {
        return FALSE;
    }
    identity = status.m_identity;
    return TRUE;
}
