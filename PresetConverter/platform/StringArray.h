#pragma once
#include "platform/Array.h"
#include "platform/String.h"

// Array of 8-bit strings: the destination list of a conversion.
using CStringArray = CArray<CString, const CString&>;
