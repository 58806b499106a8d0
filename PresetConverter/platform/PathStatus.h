#pragma once
#include "platform/FileIdentity.h"
#include "platform/String.h"

// What one status query (CFile::GetStatus) learned of the file a path names, links followed:
// enough to tell whether it is a given file and to replace it. A caller that has asked already
// hands it to CFile::SetKnownStatus, so that opening the path for replacement asks no more.
struct CPathStatus {
    CString m_strPath;      // the path asked about
    CString m_strFinalPath; // the path of the file it names: links resolved
    LONG m_lOsError = 0;    // why the query failed; the Open that takes the status reports it
    BOOL m_bExists = FALSE; // a file is there, at the end of any links
    BOOL m_bLink = FALSE;   // the path itself is a link, even one that leads nowhere
    BOOL m_bDirectory = FALSE;
    UINT m_nMode = 0; // permission bits
    CFileIdentity m_identity;
    ULONGLONG m_nSize = 0;
    LONGLONG m_nModified = 0; // when its content last changed, in the system's own ticks

    // Whether the path names that very file.
    BOOL Names(const CFileIdentity& identity) const {
        return m_lOsError == 0 && m_bExists && m_identity == identity;
    }
};
