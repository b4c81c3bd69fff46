// The program as a whole: its identity towards the toolkit and the desktop.
#pragma once

namespace headwright {

// Gives the toolkit the program's name, maker, version and desktop entry.
// The window's caption does not change with it.
void SetProgramIdentity();

} // namespace headwright
