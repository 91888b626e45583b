// What the entries share: the process's own temporary folder for the files they write, and
// the decode limits they run under.
#pragma once

#include "FuzzEntries.h"

#include <string>

namespace VerbeloFuzz {

// The folder's real path. Made on first use, removed with everything in it when the process
// ends; making it turns the virtual folders' identity mode on, so that real paths reach the
// readers.
const std::string& ScratchFolder();
// Writes `bytes` to the file `name` in the folder, replacing it, and gives its path.
std::string WriteScratchFile(const std::string& name, Bytes bytes);

// Caps lower than the program's, so that a unit stays quick; the guards are the same code.
void UseQuickDecodeLimits();

} // namespace VerbeloFuzz
