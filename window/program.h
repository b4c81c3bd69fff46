// The program as a whole: its identity towards the toolkit and the desktop,
// and its font.
#pragma once

#include <QFont>

namespace headwright {

// The font of the whole program: the toolkit's own face, small enough that
// every initial text fits its box whole.
QFont ProgramFont();

// Gives the toolkit the program's name, maker, version and desktop entry, and
// makes ProgramFont() the default, so that it is the only font loaded at
// start. The window's caption does not change with it. Call it before
// creating the window.
void SetUpProgram();

} // namespace headwright
