// The main window on Windows, on the platform's own controls: four
// single-line edits for the keywords, title, description and author, the
// multi-line output edit, the Tags and Clear buttons and the File and Tools
// menus, all built from the shared design and scaled to the monitor's DPI.
#pragma once

#include <windows.h>

namespace headwright::win32 {

// Creates and shows Form1 and runs its messages until the program ends;
// returns the program's exit code.
int RunProgram(HINSTANCE instance, int show);

} // namespace headwright::win32
