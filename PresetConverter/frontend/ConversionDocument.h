#pragma once
#include "ConversionChanges.h"
#include "JsonValue.h"

// What a conversion changes, for programs: the explanation's changes as one JSON document, as
// `presetconv explain --json` gives it for each conversion and docs/presetconv-explain.schema.json
// tells it. Its members keep the order told there.
class CConversionDocument {
public:
    static CJsonValue Make(const CConversionChanges& changes);
};
