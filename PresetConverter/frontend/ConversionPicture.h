#pragma once
#include "ConversionChanges.h"

#include <string>

// The picture of what a conversion changes, as SVG text: the module chains before (left) and
// after (right), a box for each module with its index, type and effect, a line from each source
// module to where it went (two meeting for a merge or a split, a cross where it was removed),
// inserted and removed modules drawn dashed and named so; below them the modifiers in the same
// way, each link a line from its modifier along the chain's outer side to the module it reaches,
// before and after, a cut link a stub ending in a cross and named in its modifier's box. It fits
// 390 pixels across at its own size, whatever the preset, and takes its colours from
// currentColor and the page's --picture-ink and --picture-paper, in the light scheme or the
// dark. Each box says its parameters before and after in its title, and takes the keyboard's
// focus. Every front end passes on these very bytes.
class CConversionPicture {
public:
    static std::string Draw(const CConversionChanges& changes);
};
