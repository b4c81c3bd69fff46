// Workaround: the key screen readers are told for an item of an open menu.
//
// The fault: the toolkit tells screen readers, for every menu item, the key
// of its marked letter held with Alt ("Alt+A" for About), also for the items
// of an open menu, where the letter alone chooses the item and Alt with it
// closes the menu instead; Orca 43 says it so in where-am-I ("About. 1 of 2.
// Alt+A"). Seen on Qt 6.4.2 (Debian 12); Qt 6.8.2 (Debian 13) tells the same
// key, of which Orca 48 says only the last letter, so it is on for every
// version. Shown by the ctest lane screenreader.orca, the tour's where-am-I
// in the Tools menu (orca_lane.py).
//
// What a screen reader learns about an item of a window's menu: the same as
// from the toolkit (its name without the mark, role, state, place, position
// among the menu's items, and its press action), with the marked letter
// alone as the press action's key.
#pragma once

class QMenu;
class QString;

namespace headwright {

// From then on, the items of every menu of the window's menu bar answer
// screen readers so (a context menu's items keep their shortcuts as their
// keys). Call it before any menu is shown.
void InstallMenuItemAccessible();

// Workaround: a menu of the menu bar opens without its name.
//
// The fault: a screen reader names a menu as it opens by its role, "menu",
// which the toolkit's AT-SPI bridge gives nothing (a menu of the menu bar is
// a "popup menu" under a "menu item" of the same name, both of which Orca
// leaves unsaid as the focus arrives on the menu's first item), so that
// Alt+F says only "Exit." where a GTK program says "File menu. Exit.". Seen
// on Qt 6.4.2 (Debian 12) with Orca 43 and Qt 6.8.2 (Debian 13) with Orca
// 48; the bridge of every version maps no role to "menu", so it is on for
// every version. Shown by the ctest lanes screenreader.events (the menus
// told by name as they open) and screenreader.orca (Alt+F and Alt+T, and
// the menus reached by the arrows, in the first session and the tour).
//
// Makes `menu`, a menu of the window's menu bar named `name`, tell screen
// readers "NAME menu" as it opens, through the announcer, once its first
// item has taken the focus (Orca says the item, then the menu's name).
void NameMenuWhenOpened(QMenu* menu, const QString& name);

} // namespace headwright
