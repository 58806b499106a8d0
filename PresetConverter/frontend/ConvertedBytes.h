#pragma once
#include "preset/Preset.h"

class CQuarnSysExMsg;
template <class TMsg> class CSysExFile;

// A conversion carried through the converted-copy writer's steps as far as the file's bytes, in
// memory: the copy converted, and its nine messages built and packed as the writer builds them.
// What the writer would refuse before the disk is touched is refused here, so that a dry run, a
// verdict and an explanation say what writing will do.
class CConvertedBytes {
public:
    // Raises what converting a copy of the preset, or building its messages, raises.
    static void Rehearse(const CPreset& preset, int nProduct);
    // Builds the messages of a converted preset into the file, which is never opened, as the
    // writer builds them; raises what building them raises.
    static void Build(const CPreset& converted, CSysExFile<CQuarnSysExMsg>& file);
};
