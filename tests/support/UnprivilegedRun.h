#pragma once
// Part of a test run as a user whom permission bits hold, also when the tests run as the
// superuser (as they do in CI): then a forked child takes the unprivileged user and group
// (65534) and runs the part, and every failure it meets is reported in the test as its own. The
// part sets up what it needs itself, as that user, in the folder for temporary files; what it
// reads of the source tree or the build is best read beforehand, as the user may not reach it (a
// checkout in a folder only its owner may enter), and a program it runs is best a
// CUnprivilegedCopy.
//
//   const std::string strNotRun = RunUnprivileged([&] { ... EXPECT_EQ(Convert(...), 64); });
//   if (!strNotRun.empty()) {
//       GTEST_SKIP() << strNotRun;
//   }
//
// POSIX only.

#include <functional>
#include <string>
#include <vector>

// Why the part was not run, empty when it was: the process has privileges and cannot give them
// up, or that user cannot make a folder in the folder for temporary files or cannot read one of
// the paths in needed.
std::string RunUnprivileged(const std::function<void()>& part,
                            const std::vector<std::string>& needed = {});
