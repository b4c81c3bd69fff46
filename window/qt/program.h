// The program as a whole: its identity towards the toolkit and the desktop,
// and its font.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace headwright {

// One of the design's texts as the toolkit's string.
QString Text(std::u16string_view text);

// Chooses the toolkit's platform before the application object exists: the
// X11 one wherever an X display is there, which on a Wayland desktop is its
// XWayland server, and the native Wayland one only where there is none. On
// X11 the window system honours the frame's missing maximize button and shows
// the caption whole; the toolkit's own Wayland frame does neither. A platform
// that the user chose (QT_QPA_PLATFORM) always wins.
void ChoosePlatform();

// The font of the whole program: the toolkit's own face, small enough that
// every initial text fits its box whole.
QFont ProgramFont();

// Gives the toolkit the program's name, maker, version and desktop entry, and
// makes ProgramFont() the default, so that it is the only font loaded at
// start. The window's caption does not change with it. Call it before
// creating the window.
void SetUpProgram();

} // namespace headwright
