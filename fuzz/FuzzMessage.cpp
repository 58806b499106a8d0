// One wire message taken by the generic message and by the packed message of the product family,
// decoded and raw, as it comes and with its checksum mended. A message that decodes must come
// back with the same payload when it is built again from its header and payload.

#include "PresetCheck.h"
#include "WireRepair.h"
#include "sysex/QuarnSysExMsg.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// A message longer than any preset holds teaches nothing more.
constexpr std::size_t kLongestInput = 64 * 1024;

bool SamePayload(const CByteArray& a, const CByteArray& b) {
    return a.GetSize() == b.GetSize() &&
           (a.IsEmpty() || std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0);
}

// Runs the action; the library's own failures are fine, and released.
template <class TAction> void Tolerating(TAction&& action) {
    try {
        action();
    } catch (CException* e) {
        e->Delete();
    }
}

void GenericMessage(const BYTE* pData, int nSize) {
    Tolerating([&] {
        CSysExMsg msg;
        msg.SetMessage(pData, nSize, TRUE);
        // Built again without header bytes from the ID and payload it read.
        CSysExMsg built;
        const CByteArray& payload = *msg.m_pBytes;
        const BYTE nNoByte = 0;
        built.BuildMessage(msg.m_nManufacturerId, msg.m_bOneByteId, nullptr, 0,
                           payload.IsEmpty() ? &nNoByte : payload.GetData(), payload.GetSize());
        CSysExMsg again;
        again.SetMessage(*built.m_pBytes, TRUE);
        if (!SamePayload(payload, *again.m_pBytes)) {
            FuzzFailure("a generic message does not keep its payload when built again");
        }
    });
    Tolerating([&] {
        CSysExMsg msg;
        msg.SetMessage(pData, nSize, FALSE);
        if (msg.m_pBytes->GetSize() != nSize ||
            std::memcmp(msg.m_pBytes->GetData(), pData, static_cast<std::size_t>(nSize)) != 0) {
            FuzzFailure("a raw generic message does not hold its wire bytes");
        }
    });
}

void PackedMessage(const CByteArray& wire) {
    Tolerating([&] {
        CQuarnSysExMsg msg(wire);
        CQuarnSysExMsg built;
        built.SetHeader(msg.m_nDeviceId, msg.m_nProductId, msg.m_nProcedureId, nullptr, 0);
        built.EncodeData(msg.m_pBytes->GetData(), msg.m_pBytes->GetSize());
        const CQuarnSysExMsg again(*built.m_pBytes);
        if (!SamePayload(*msg.m_pBytes, *again.m_pBytes) || again.m_nDeviceId != msg.m_nDeviceId ||
            again.m_nProductId != msg.m_nProductId || again.m_nProcedureId != msg.m_nProcedureId) {
            FuzzFailure("a packed message does not keep its IDs and payload when built again");
        }
    });
    Tolerating([&] {
        CQuarnSysExMsg msg;
        msg.SetMessage(wire, FALSE);
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > kLongestInput) {
        return -1;
    }
    const int nLength = static_cast<int>(nSize);
    GenericMessage(pData, nLength);
    CByteArray wire;
    wire.Append(pData, nLength);
    PackedMessage(wire);
    const WireBytes mended = RepairChecksums(pData, nSize);
    CByteArray mendedWire;
    mendedWire.Append(mended.data(), nLength);
    PackedMessage(mendedWire);
    return 0;
}
