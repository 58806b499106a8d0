#pragma once
// What the tests reach into and production never calls: the disk file's system calls counted
// and made to fail, allocations counted and made to fail, and error reports caught before they
// reach the user. Each seam is off by default and safe from any thread.

#include "platform/Types.h"

// The disk file's failures. Every system call the disk file makes is counted by kind, and one
// of them can be made to fail with a chosen error number instead of being made; a failing close
// still releases the handle, as the system's own does.
enum OsCall : int {
    kOsOpen,            // OsOpen
    kOsCreateTemporary, // OsCreateExclusive and OsCreateUnnamed
    kOsPathStatus,      // OsPathStatus and OsResolveLinks, made when a file is replaced
    kOsRead,
    kOsWrite,
    kOsSync,
    kOsSetMode,
    kOsClose,
    kOsRename, // OsRename and OsLinkUnnamed: the step that puts a written file in place
    kOsRemove,
    kOsCallKinds
};
// The calls of that kind that all disk files have made so far.
ULONGLONG GetOsCallCount(OsCall nKind);
// The nNth call of that kind from now on (1: the next one) fails with lOsError.
void SetOsFault(OsCall nKind, ULONGLONG nNth, LONG lOsError);
void ClearOsFault();

// Growth and memory exhaustion. While the hook is set, every AllocateMemory is counted, from 1 on;
// the one numbered nFailAt raises the memory error instead of allocating (0: none fails). Setting
// the hook restarts the count.
void SetAllocationHook(ULONGLONG nFailAt);
void ClearAllocationHook();
// The allocations counted since the hook was last set, the failed one included.
ULONGLONG GetAllocationCount();

// While a sink is set, error reports go to it instead of the user. Returns the former sink.
using ErrorReportSink = void (*)(const char* lpszText);
ErrorReportSink SetErrorReportSink(ErrorReportSink pfnSink);

// Test builds only (PRESETCONV_STOP_SEAM), on POSIX: a run whose environment has
// PRESETCONV_STOP_AT_TEMPORARY stops itself (SIGSTOP) as soon as it has made a named temporary
// file, and goes no further, so that a test can end the run by a signal at that moment.
// PRESETCONV_STOP_AT_CALL=KIND:N (KIND an OsCall's number) stops it (SIGSTOP) just before the Nth
// disk-file call of that kind it makes, for a test to kill it at each step of writing a file.
