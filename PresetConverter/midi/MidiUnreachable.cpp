/*
 * Builds the failure's text from the API's name, its fixed phrase and one bracketed cause, and
 * empties the store of kept library messages on the way.
 */
#include "midi/MidiUnreachable.h"

#include "midi/LibraryMessages.h"

CMidiUnreachable CMidiUnreachable::For(CMidiApi::Api api, const std::string& strOtherCause) {
    std::string strCause = CLibraryMessages::TakeFirst();
    if (strCause.empty()) {
        strCause = strOtherCause;
    }
    return CMidiUnreachable(std::string("the ") + CMidiApi::Name(api) +
                            " MIDI system cannot be used: " + CMidiApi::Unreachable(api) +
                            (strCause.empty() ? "" : " (" + strCause + ")"));
}
