#pragma once
// What an action raised, as a kind and a cause, for tables of failure cases:
//
//   EXPECT_EQ(Raised([&] { preset.ReadSysEx(file); }), (tagRAISED{"CPresetException", 6}));
//
// The cause is m_nCause of the system's own exceptions, m_cause of the file error and -1 for any
// other kind. The exception is Deleted.

#include "platform/Exception.h"
#include "platform/FileException.h"
#include "sysex/PresetException.h"
#include "sysex/SysExException.h"

#include <ostream>
#include <string>

struct tagRAISED {
    std::string strKind; // the run-time class name; empty when nothing was raised
    int nCause;

    friend bool operator==(const tagRAISED& a, const tagRAISED& b) {
        return a.strKind == b.strKind && a.nCause == b.nCause;
    }
    friend std::ostream& operator<<(std::ostream& os, const tagRAISED& r) {
        return os << (r.strKind.empty() ? "nothing" : r.strKind) << " cause " << r.nCause;
    }
};

inline const tagRAISED kRaisedNothing{"", 0};

template <class TAction> tagRAISED Raised(TAction&& action) {
    try {
        action();
    } catch (CException* e) {
        tagRAISED raised{e->GetRuntimeClass()->m_lpszClassName, -1};
        if (const auto* p = dynamic_cast<const CSysExException*>(e)) {
            raised.nCause = p->m_nCause;
        } else if (const auto* p = dynamic_cast<const CPresetException*>(e)) {
            raised.nCause = p->m_nCause;
        } else if (const auto* p = dynamic_cast<const CFileException*>(e)) {
            raised.nCause = p->m_cause;
        }
        e->Delete();
        return raised;
    }
    return kRaisedNothing;
}
