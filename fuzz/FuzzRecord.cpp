// The text of a folder's record of the tool's outputs, as a dropped file or a folder on the disk
// gives it, taken by the record: whatever it holds, it is read line by line without a fault, and
// found whole, damaged, another program's or a newer tool's; a record not read holds no output
// and says why in words of its own, and one read (its last line's check holds, which mutations
// rarely keep) gives a text that reads again as itself.

#include "PresetCheck.h"
#include "frontend/OutputRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// A record of a few hundred outputs teaches no more than one of a few.
constexpr std::size_t kLongestInput = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > kLongestInput) {
        return 0;
    }
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    COutputRecord record;
    if (record.Read(strText, 0) != COutputRecord::kRead) {
        if (record.Problem().empty() || record.Warning("F").rfind("F: ", 0) != 0) {
            FuzzFailure("a record not read does not say why");
        }
        if (record.Text() != COutputRecord().Text()) {
            FuzzFailure("a record not read holds outputs");
        }
        return 0;
    }
    const std::string strWritten = record.Text();
    COutputRecord again;
    if (again.Read(strWritten, 0) != COutputRecord::kRead || again.Text() != strWritten) {
        FuzzFailure("a record read does not read again as itself from its own text");
    }
    return 0;
}
