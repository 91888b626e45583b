# The programs' version, from project(VERSION) in the top-level CMakeLists.txt, as one header
# in the build tree that both programs' --version print. It is rewritten only when the version
# changes, so a reconfigure rebuilds nothing.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/VerbeloVersion.h @ONLY CONTENT [[
// Written by the build from the project's VERSION; edit CMakeLists.txt, not this file.
#pragma once

inline constexpr char kVerbeloVersion[] = "@PROJECT_VERSION@";
]])

add_library(verbelo_version INTERFACE)
target_include_directories(verbelo_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
