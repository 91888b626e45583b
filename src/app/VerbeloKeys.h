// The program's desktop keys: which soft key or menu item of which form each stands for, and
// the editor's before and after while Space or the middle button is held.
//
// Threads: main thread.
#pragma once

namespace VerbeloKeys {

// Hands the table to the desktop window; called as the program starts.
void Register();

} // namespace VerbeloKeys
