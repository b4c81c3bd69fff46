// Headwright on Windows: creates and shows the main window and runs its
// messages until the program ends.
#include "form1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    return headwright::win32::RunProgram(instance, show);
}
