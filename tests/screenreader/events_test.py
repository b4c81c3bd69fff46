"""Listens on the accessibility bus, as a screen reader does, while the real X
keyboard drives the program, and checks the events the program sends: where
a fault is one a screen reader's words would show, this names its cause.

    events_test.py PROGRAM

HEADWRIGHT_EVENTS_SESSION="from the start", "late" or "asking first" runs
that session alone.

Run it inside session.sh --window-manager. Three sessions, each with the
program started afresh and no listener left from the one before:

- "listening from the start": the listener is registered before the
  program starts. Each Tab move round the tab order tells the focus once,
  on the control it arrives at, with no selection change before it nor on
  any other box; Tags and Clear each tell their notice once, with its text
  (a notification shown, below Qt 6.8, or an announcement); Shift+F10 in
  every box opens its context menu, which takes the focus as it opens, is
  held by the application among its children, and is not followed by the
  window told active again; its items are named without the key shown
  beside them, which is their key binding, and disabled items never take
  the focus; Alt and each menu's access key open that menu, which tells
  its name ("File menu") once its first item has taken the focus.
- "listening late": the listener is registered once the program is up,
  asks about the focused box as a screen reader starting then does, and the
  box is told unfocused on the first Tab; after Tabs to Clear, Clear's
  notice comes with no selection change in a box before it, and no focus
  moved.
- "asking first": the same, but the listener asks about the focused box
  before it registers for any event (as Orca 48 does on being turned on);
  once it has registered, the box is told focused once, with no key pressed.

Each failure says what was sent, and what should have been."""

import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from expected import CAPTION, CLEAR_NOTICE, CONTROLS, MENUS, TAGS_NOTICE  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

NAMES = [c["accessibleName"] for c in CONTROLS]
BOXES = [c["accessibleName"] for c in CONTROLS if c["kind"] in ("SingleLine", "MultiLine")]
# Tags and Clear: the buttons, in tab order.
TAGS_AT, CLEAR_AT = [i for i, c in enumerate(CONTROLS) if c["kind"] == "Button"]
# The events a screen reader listens for, as libatspi names them.
EVENTS = ["focus:", "object:state-changed:focused", "object:state-changed:showing",
          "object:text-selection-changed", "object:text-changed", "object:text-caret-moved",
          "object:announcement", "window:activate", "window:deactivate"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


class Event:
    """One event as it came, with what it was about read at once."""

    def __init__(self, event):
        self.type = event.type
        self.detail1 = event.detail1
        self.source = event.source
        try:
            self.role = event.source.get_role()
            self.name = event.source.get_name()
        except Exception:
            self.role, self.name = None, None
        self.data = event.any_data if isinstance(event.any_data, str) else None

    def __repr__(self):
        role = self.role.value_nick if self.role is not None else "?"
        data = f" {self.data!r}" if self.data else ""
        return f"{self.type}({self.detail1}) {role} {self.name!r}{data}"

    def is_focus(self):
        return self.type == "object:state-changed:focused" and self.detail1 == 1


class Listener:
    """Every event of EVENTS from the program, in order."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for name in EVENTS:
            self.listener.register(name)

    def _heard(self, event):
        self.events.append(Event(event))

    def close(self):
        """Deregisters, so that the next session's program starts with no
        one listening."""
        for name in EVENTS:
            self.listener.deregister(name)
        self.pump(0.2)

    def pump(self, seconds):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.01)

    def after(self, keys, done, quiet=0.8, limit=20):
        """The events from pressing `keys` until `done(events)` holds (or
        `limit` seconds pass) and then nothing came for `quiet` seconds."""
        self.pump(0.1)
        start = len(self.events)
        for key in keys.split():  # none: until `done` holds of what comes
            subprocess.run(["xdotool", "key", "--delay", "100", key], check=True)
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline and not done(self.events[start:]):
            self.pump(0.05)
        count, last = len(self.events), time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - last < quiet:
            self.pump(0.05)
            if len(self.events) != count:
                count, last = len(self.events), time.monotonic()
        return self.events[start:]


def focused(events):
    return [e for e in events if e.is_focus()]


def focus_on(name, role=None):
    return lambda events: any(e.name == name and (role is None or e.role == role)
                              for e in focused(events))


def notices(events):
    """The notices told: a notification shown (below Qt 6.8), or an
    announcement (from Qt 6.8 on)."""
    told = []
    for e in events:
        if e.type == "object:announcement":
            told.append(e.data)
        elif (e.type == "object:state-changed:showing" and e.detail1 == 1
              and e.role == Atspi.Role.NOTIFICATION):
            told.append(e.name)
    return told


def start(program):
    app = subprocess.Popen([program])
    window = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + CAPTION + "$"],
        check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
    return app


def find(pid, name, deadline):
    """The program's control named `name` on the bus."""
    def walk(node, depth=0):
        if depth > 12:
            return None
        try:
            if node.get_name() == name and node.get_role() != Atspi.Role.FRAME:
                return node
            count = node.get_child_count()
        except Exception:
            return None
        for i in range(count):
            child = node.get_child_at_index(i)
            found = walk(child, depth + 1) if child is not None else None
            if found is not None:
                return found
        return None

    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    found = walk(app)
                    if found is not None:
                        return found
            except Exception:
                pass
        time.sleep(0.2)
    return None


def check_tab(listener, arriving):
    """A Tab move onto `arriving`: the focus told once, there, and no
    selection change before it or on another box."""
    events = listener.after("Tab", focus_on(arriving))
    label = f"Tab onto {arriving}"
    moves = focused(events)
    check(len(moves) == 1 and moves[0].name == arriving,
          f"{label}: the focus was told {len(moves)} times, on {[e.name for e in moves]}, "
          f"not once on {arriving}: a screen reader says it each time; {events}")
    first = next((i for i, e in enumerate(events) if e.is_focus()), len(events))
    early = [e for e in events[:first] if e.type == "object:text-selection-changed"]
    check(not early, f"{label}: selection changed before the focus was told: a screen reader "
          f"says it on the box it leaves (\"Text unselected.\", the value twice): {early}")
    elsewhere = [e for e in events[first:] if e.type == "object:text-selection-changed"
                 and e.name != arriving]
    check(not elsewhere, f"{label}: selection changed in another box: {elsewhere}")


def check_notice(listener, key, button, notice):
    events = listener.after(key, lambda evs: notices(evs))
    told = notices(events)
    check(told == [notice], f"{button} by {key}: notices told {told}, not [{notice!r}] "
          f"(below Qt 6.8 a notification shown, with the notice as its name; from 6.8 an "
          f"announcement): {events}")
    return events


def check_context_menu(listener, box):
    """Shift+F10 in `box`, the focused box: its context menu opens with the
    focus, held by the application; Down names an item without its key;
    Escape gives the focus back to the box."""
    label = f"Shift+F10 in {box}"
    events = listener.after("shift+F10", focus_on("", Atspi.Role.POPUP_MENU))
    moves = focused(events)
    menu = moves[-1].source if moves and moves[-1].role == Atspi.Role.POPUP_MENU else None
    if not check(menu is not None, f"{label}: no menu took the focus as it opened (a screen "
                 f"reader says nothing): {events}"):
        listener.after("Escape", focus_on(box))
        return
    check(menu.get_index_in_parent() >= 0,
          f"{label}: the open menu is not among its parent's children (index "
          f"{menu.get_index_in_parent()}): a screen reader takes it for one that has gone")
    again = [e for e in events if e.type == "window:activate"]
    check(not again, f"{label}: the window was told active again while its menu opened: a "
          f"screen reader says the window after the menu: {again}")
    events = listener.after(
        "Down", lambda evs: any(e.role == Atspi.Role.MENU_ITEM for e in focused(evs)))
    items = [e for e in focused(events) if e.role == Atspi.Role.MENU_ITEM]
    if check(len(items) == 1, f"{label}, Down: items focused {items}, not one"):
        item = items[0].source
        name = items[0].name
        check(name and "\t" not in name and "&" not in name,
              f"{label}, Down: the item is named {name!r}, with the key beside it")
        state = item.get_state_set()
        check(state.contains(Atspi.StateType.ENABLED),
              f"{label}, Down: the item {name!r} that took the focus is disabled")
        binding = Atspi.Action.get_key_binding(item, 0) if item.get_n_actions() else ""
        check("\t" not in binding, f"{label}, Down: key binding {binding!r}")
    events = listener.after("Escape", focus_on(box))
    check(focus_on(box)(events), f"{label}, Escape: the focus was not told back in {box}: "
          f"{events}")


def check_menu_named(listener, keys, menu):
    """`keys` (Alt and an access key) open the menu bar's menu `menu`: its
    first item takes the focus, and then the menu's name is told once;
    Escape twice closes it."""
    # What a screen reader says of a menu's role; hand-written, as a menu's words.
    named = menu["caption"] + " menu"
    first = menu["items"][0]["caption"]
    events = listener.after(keys, lambda evs: focus_on(first, Atspi.Role.MENU_ITEM)(evs)
                            and notices(evs))
    told = notices(events)
    arrived = next((i for i, e in enumerate(events) if e.is_focus() and e.name == first),
                   len(events))
    after = notices(events[arrived:])
    check(told == [named] and after == [named],
          f"{keys}: notices told {told}, {after} of them after {first!r} took the focus, not "
          f"[{named!r}] once after it: a screen reader says the first item alone, not which "
          f"menu opened, or says the menu's name before or after the item as its queue "
          f"falls: {events}")
    listener.after("Escape Escape", focus_on(NAMES[0]))


def from_the_start(program):
    listener = Listener()
    app = start(program)
    try:
        if not check(find(app.pid, NAMES[0], time.monotonic() + 30) is not None,
                     "the program's controls never appeared on the accessibility bus"):
            return
        # Once the box focused at start has been told focused, and the
        # program has gone quiet.
        listener.after("", lambda evs: focus_on(NAMES[0])(listener.events), quiet=1.5,
                       limit=10)
        # Round the tab order from the box focused at start, back to it.
        for name in NAMES[1:] + NAMES[:1]:
            check_tab(listener, name)
        # Tags, then Clear, each by Space.
        for _ in range(TAGS_AT):
            listener.after("Tab", lambda evs: focused(evs))
        check_notice(listener, "space", NAMES[TAGS_AT], TAGS_NOTICE)
        for _ in range(CLEAR_AT - TAGS_AT):
            listener.after("Tab", lambda evs: focused(evs))
        check_notice(listener, "space", NAMES[CLEAR_AT], CLEAR_NOTICE)
        # The context menu of every box, focused by Tab from Clear.
        for name in NAMES[:1] + NAMES[1:]:
            listener.after("Tab", focus_on(name))
            if name in BOXES:
                check_context_menu(listener, name)
        # Each menu of the menu bar by its access key, from the box focused
        # at start.
        listener.after("Tab", focus_on(NAMES[0]))
        for menu in MENUS:
            check_menu_named(listener, "alt+" + menu["key"].lower(), menu)
    finally:
        listener.close()
        app.terminate()
        app.wait(timeout=10)


def started_late(program, session, ask_first):
    """A screen reader started once the program is up asks about the box
    that has the focus: after registering for events ("late"), or before
    ("asking first", as Orca 48 does on being turned on)."""
    app = start(program)
    listener = None
    try:
        box = find(app.pid, NAMES[0], time.monotonic() + 30)
        if not check(box is not None, "the program's controls never appeared on the "
                     "accessibility bus"):
            return
        time.sleep(1)
        if not ask_first:
            listener = Listener()
            listener.pump(0.5)
        check(box.get_state_set().contains(Atspi.StateType.FOCUSED),
              f"{NAMES[0]}, focused at start, does not say so")
        if ask_first:
            time.sleep(0.5)
            listener = Listener()
            listener.after("", lambda evs: focus_on(NAMES[0])(listener.events), quiet=1.5,
                           limit=10)
            told = [e for e in focused(listener.events) if e.name == NAMES[0]]
            check(len(told) == 1, f"{session}: {NAMES[0]}, asked about before the listener "
                  f"registered, was told focused {len(told)} times once it had, not once: a "
                  f"screen reader holds it focused but never told so, and on coming back to "
                  f"it after Clear says \"tab\" alone: {listener.events}")
        else:
            listener.pump(1)
        events = listener.after("Tab", focus_on(NAMES[1]))
        left = [e for e in events if e.type == "object:state-changed:focused"
                and e.detail1 == 0 and e.name == NAMES[0]]
        check(len(left) == 1, f"{session}, Tab: {NAMES[0]} was told unfocused "
              f"{len(left)} times, not once: a screen reader asked about it while it was "
              f"focused, and holds it focused until told otherwise: {events}")
        for name in NAMES[2:]:
            listener.after("Tab", focus_on(name))
        events = check_notice(listener, "space", NAMES[CLEAR_AT], CLEAR_NOTICE)
        told = notices(events)
        end = next((i for i, e in enumerate(events)
                    if e.type == "object:announcement" or e.role == Atspi.Role.NOTIFICATION),
                   len(events))
        before = [e for e in events[:end] if e.type == "object:text-selection-changed"
                  or e.is_focus()]
        check(told and not before,
              f"{session}, Clear: before its notice, {before}: a screen reader says "
              f"\"Text unselected.\" first")
    finally:
        if listener is not None:
            listener.close()
        app.terminate()
        app.wait(timeout=10)


def main():
    program = sys.argv[1]
    Atspi.init()
    only = os.environ.get("HEADWRIGHT_EVENTS_SESSION")
    sessions = (("from the start", from_the_start),
                ("late", lambda p: started_late(p, "listening late", ask_first=False)),
                ("asking first", lambda p: started_late(p, "asking first", ask_first=True)))
    for name, run in sessions:
        if not only or only == name:
            run(program)
    print(f"{len(failures)} failures" if failures else "all checks passed")
    return 1 if failures else 0


sys.exit(main())
