/*
 * Reads a dump's bytes into the preset during construction, through CPresetBytes, and turns
 * whatever that raises into a CToolError. An object therefore exists only when the read succeeded.
 */
#include "ReceivedPreset.h"

#include "PresetBytes.h"
#include "ToolError.h"

#include "platform/CaughtFailure.h"

CReceivedPreset::CReceivedPreset(const std::vector<unsigned char>& bytes,
                                 const std::string& strOrigin) {
    // Declared outside the try so that the handler can still tell which message and byte offset
    // the read had reached.
    CPresetBytes::tagPLACE place;
    try {
        CPresetBytes::Read(bytes.data(), bytes.size(), strOrigin.c_str(), m_preset, place);
    } catch (...) {
        // The dump holds nine whole messages: reading failed in one of them.
        throw CToolError(strOrigin, "is not a valid preset",
                         CToolError::TakeText(CaughtFailure()) + " (message " +
                             std::to_string(place.nMessage) + " of " +
                             std::to_string(CPreset::kMessageCount) + ", from byte " +
                             std::to_string(place.nOffset) + ")");
    }
}
