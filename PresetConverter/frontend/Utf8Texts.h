#pragma once
// While an object of this class lives on a thread, the texts the layer makes on that thread are
// for a program that reads UTF-8, as the C API's callers do, rather than for the system's narrow
// calls and its terminal: names are taken as UTF-8 and shown as UTF-8 whatever the system's code
// page (Windows' ANSI code page, in a program that did not choose UTF-8 for it), so that the same
// call gives the same bytes on every system. Objects may nest.
class CUtf8Texts {
public:
    CUtf8Texts();
    ~CUtf8Texts();
    CUtf8Texts(const CUtf8Texts&) = delete;
    CUtf8Texts& operator=(const CUtf8Texts&) = delete;

    // Whether the texts made on this thread now are for a program that reads UTF-8.
    static bool InForce();

private:
    bool m_bWasInForce;
};
