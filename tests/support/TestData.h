// Where the shared real pictures are, and a skip when they are not there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TestData {

// "" when the folder is absent.
std::string Root();
// Root() + "/" + relative, or "" when the folder is absent.
std::string Path(const std::string& relative);
// Every regular file below Root() + "/" + folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

} // namespace TestData

// Skips the running test, saying why, when the shared pictures are missing; under CI (the
// variable CI set) their absence is a failure, so that a run never passes by skipping.
#define REQUIRE_TESTDATA()                                                                         \
    do {                                                                                           \
        if (!TestData::Root().empty()) break;                                                      \
        if (std::getenv("CI")) GTEST_FAIL() << "shared test pictures not found";                   \
        GTEST_SKIP() << "shared test pictures not found";                                          \
    } while (0)
