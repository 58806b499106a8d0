#pragma once
// Part of a test run as a user whom permission bits hold, also when the tests run as the
// superuser (as they do in CI): then a forked child takes the unprivileged user and group
// (65534) and runs the part, and every failure it meets is reported in the test as its own. The
// part sets up what it needs itself, as that user; what it reads of the source tree is best read
// beforehand, as the user may not reach it.
//
//   if (!RunUnprivileged([&] { ... EXPECT_EQ(Convert(...), PRESETCONV_OTHER_ERROR); })) {
//       GTEST_SKIP() << "no user without privileges to be had";
//   }
//
// POSIX only.

#include <functional>

// False, and the part not run, when the process has privileges and cannot give them up.
bool RunUnprivileged(const std::function<void()>& part);
