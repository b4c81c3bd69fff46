// What the keyboard does in the window beyond the toolkit's own keys, for
// people who work without a mouse: three workarounds, one section each, for
// keys that the toolkit's widgets leave without an answer. Without the first
// two, the keyboard test of that time passed 3 of its 13 cases on Qt 6.4.2
// (Debian 12) and the same 3 on Qt 6.8.2 (Debian 13): no release is known with any of them
// mended, so all three are on for every version.
#pragma once

class QAbstractButton;
class QMainWindow;
class QWidget;

namespace headwright {

// ---- Enter on a focused button ---------------------------------------------
// The fault: the toolkit's push button answers Enter and Return only as a
// default or auto-default button, which Enter pressed in a box would press
// too; a plain button answers only Space. Seen on Qt 6.4.2 and Qt 6.8.2.
// Shown by the ctest lanes keyboard.offscreen and keyboard.x11,
// KeyboardTest::enterOnAFocusedButtonPressesIt and
// KeyboardTest::enterWithAModifierOrHeldDownPressesOnce, and by the form1
// lanes' Form1Test::enterAndEscapeComposeNothing (Enter in a box presses
// nothing).
//
// Enter or Return on the focused button presses it, as Space does, however
// the focus came there. The button does not become a default button: Enter
// anywhere else still presses nothing.
void PressOnEnter(QAbstractButton* button);

// Enter or Return anywhere in `area` (a message, whose one button is no
// default button) presses `button`, once a press.
void PressOnEnterIn(QWidget* area, QAbstractButton* button);

// ---- F10 opens the menu bar ------------------------------------------------
// The fault: the toolkit's menu bar opens on a lone Alt but not on F10. Seen
// on Qt 6.4.2 and Qt 6.8.2.
// Shown by the ctest lanes keyboard.offscreen and keyboard.x11,
// KeyboardTest::f10OpensTheMenuBarAsAltDoes.
//
// F10 opens the window's menu bar as a press and release of Alt does: the
// first menu highlighted, its menu closed, the arrows and Enter moving on
// from there; F10 again, or Escape, closes it.
void OpenMenuBarOnF10(QMainWindow* window);

// ---- Shift+F10 opens a box's context menu ------------------------------------
// The fault: the toolkit opens a widget's context menu on the Menu key but
// not on Shift+F10, the key for it where a keyboard has no Menu key. Seen on
// Qt 6.4.2 and Qt 6.8.2.
// Shown by the ctest lanes keyboard.offscreen and keyboard.x11,
// KeyboardTest::shiftF10OpensTheBoxsContextMenu.
//
// Shift+F10 in `box` opens its context menu as the Menu key does: at the
// cursor, with the keyboard in the menu.
void OpenContextMenuOnShiftF10(QWidget* box);

} // namespace headwright
