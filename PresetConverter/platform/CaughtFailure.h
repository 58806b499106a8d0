#pragma once
#include "platform/Exception.h"
#include "platform/String.h"

// The translation of a caught failure, written once. Inside catch (...), the failure being
// handled as the system's exception, to be released by the caller: the system's own exception
// as it is, the standard library's exhausted memory as the memory error. Any other exception is
// raised again, unchanged.
//
//   } catch (...) {
//       CException* e = CaughtFailure();
//       return Fail(e, bReport, ResultOf(e));
//   }
CException* CaughtFailure();

// The text of a failure, lpszFallback where it has none; the exception is released. For a
// caller that tells the user in words of its own:
//
//   } catch (...) {
//       throw CUserError(strFile, TakeErrorText(CaughtFailure(), "...").GetString());
//   }
CString TakeErrorText(CException* e, const char* lpszFallback);
