#pragma once
// The presets the C API is tried on: the examples; generated presets, of which the varied
// examples convert and most of the others do not; and every kind of damage to both.

#include "support/TestFiles.h"

#include <string>
#include <vector>

struct tagAPI_SOURCE {
    std::string strName;
    Bytes bytes;
};

std::vector<tagAPI_SOURCE> ApiSources();
