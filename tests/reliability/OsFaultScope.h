#pragma once
// The disk file's fault seam, set for one scope: the nNth system call of a kind from here fails
// with an error number. The seam is cleared however the scope ends.
//
//   COsFaultScope fault(kOsWrite, 1, ENOSPC); // the next write fails: the disk is full

#include "platform/TestSeams.h"

class COsFaultScope {
public:
    COsFaultScope(OsCall nKind, ULONGLONG nNth, LONG lOsError) {
        SetOsFault(nKind, nNth, lOsError);
    }
    ~COsFaultScope() { ClearOsFault(); }
    COsFaultScope(const COsFaultScope&) = delete;
    COsFaultScope& operator=(const COsFaultScope&) = delete;
};
