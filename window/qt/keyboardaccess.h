// What the keyboard does in the window beyond the toolkit's own keys, for
// people who work without a mouse.
#pragma once

class QAbstractButton;
class QMainWindow;

namespace headwright {

// Enter or Return on the focused button presses it, as Space does, however
// the focus came there. The button does not become a default button: Enter
// anywhere else still presses nothing.
void PressOnEnter(QAbstractButton* button);

// F10 opens the window's menu bar as a press and release of Alt does: the
// first menu highlighted, its menu closed, the arrows and Enter moving on
// from there; F10 again, or Escape, closes it.
void OpenMenuBarOnF10(QMainWindow* window);

} // namespace headwright
