// Workaround: a box's context menu, as a screen reader meets it.
//
// The faults, all four in the toolkit: it tells screen readers nothing when
// a context menu opens with no item chosen yet, as it does by keyboard (its
// popup's start is not passed on over AT-SPI); it gives the open menu the
// application as its parent but leaves it out of the application's
// children, so that a screen reader takes it for one that has gone; it tells
// the window active again as the menu takes the keyboard, so that a screen
// reader says the window after the menu; and it names each item by its whole
// text, the tab and the key shown beside it included ("Select All\tCtrl+A").
// Seen on Qt 6.4.2 (Debian 12) and Qt 6.8.2 (Debian 13): without this, Orca
// 43 and Orca 48 said nothing as the menu opened and read an item as
// "Cut\tCtrl+X". No release is known without them, so it is on for every
// version.
//
// Shown by the ctest lane screenreader.events (events_test.py, the context
// menu of every box: the menu focused as it opens, among the application's
// children, its items by name) and by
// contextmenu.offscreen and contextmenu.x11,
// ContextMenuTest::theItemsAreNamedWithoutTheirKeys; and heard in
// screenreader.orca (the tour's context menus).
#pragma once

class QMenu;

namespace headwright {

// Makes `menu`, a box's context menu about to be shown, heard when it opens
// (the menu itself takes the screen reader's focus, until an item is
// chosen), and each item named by its text alone, with the key shown beside
// it as its key binding. The menu looks and works as before.
void MakeContextMenuHeard(QMenu* menu);

// The application, as screen readers meet it, holds each such menu among
// its children while the menu is open. The toolkit gives a menu that is a
// window of its own the application as its parent, but leaves it out of the
// application's children; a screen reader takes an object that its parent
// does not hold for one that has gone, and says nothing of it. And while
// such a menu is open, the window it belongs to is not told active again
// (the toolkit tells it so as the menu takes the keyboard, though it stays
// the active window), which would have a screen reader say the window's
// name after the menu. Installed before screen readers first ask about the
// application, and before any other handler of screen reader events that
// passes them on to the toolkit's own itself (selectionfilter.h);
// installing it more than once changes nothing. Needs the application
// object.
void InstallContextMenuAccessible();

} // namespace headwright
