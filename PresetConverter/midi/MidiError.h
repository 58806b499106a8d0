#pragma once
#include <stdexcept>

// A failure of the MIDI system or of a dump, in words for the user: a port that is missing or
// went away, a system that cannot be reached, a dump cut short or not of this family.
class CMidiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
