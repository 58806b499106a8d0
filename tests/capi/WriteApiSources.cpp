// Writes the presets the C API is tried on (ApiSources), each as FOLDER/NAME, so that another
// build of the C API, Windows' under Wine, is given the very same bytes.
//
// Usage: capi_write_sources FOLDER

#include "ApiSources.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: capi_write_sources FOLDER\n", stderr);
        return kExitUsage;
    }
    for (const tagAPI_SOURCE& source : ApiSources()) {
        WriteFileBytes(std::string(argv[1]) + "/" + source.strName, source.bytes);
    }
    // Reading an example or writing a file failed, as the test support reports outside a test.
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? kExitFailed
                                                                             : kExitOk;
}
