"""Drives the program with the real X keyboard while Orca, the screen reader,
listens, and checks every word Orca says.

    orca_lane.py PROGRAM [--record]

Run it inside session.sh --window-manager. Orca speaks through
speech-dispatcher and espeak-ng into libao's null driver, so nothing is heard;
its debug log holds each utterance as a "SPEECH OUTPUT:" line. Each step
presses its keys one at a time, each once Orca has answered the one before
(said something and then been quiet for a while), and compares what it said,
in order and exactly, with what the step expects. Orca's words differ from
release to release; WORDS holds each release's, and the lane takes the table
of the newest release not newer than the installed Orca. --record prints
what was said at each step instead of comparing. HEADWRIGHT_ORCA_LOG=FILE
keeps a copy of Orca's whole debug log; HEADWRIGHT_ORCA_KEYS="KEY ..." presses
those keys instead, one step each, and prints what was said (in the order
of the session HEADWRIGHT_ORCA_ORDER="desktop" or "orca first" names, if set);
HEADWRIGHT_ORCA_SESSION="first session", "tour", "desktop" or "orca first"
runs that session alone.

Orca will not start while another Orca of the same user runs (it looks for
one by process name), so session.sh gives the lane a process namespace of its
own, in which this is the only Orca, and a speech-dispatcher, accessibility
bus and D-Bus session that no other session shares."""

import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

from expected import (ABOUT_TEXT, ABOUT_TITLE, CAPTION, CLEAR_NOTICE, CONTROL, HELP_TEXT, HELP_TITLE,
                      START_BLOCK, TAGS_NOTICE)


def orca_version():
    """The installed Orca's major version: "43.1" (Orca 43) or "Orca version
    48.1, AT-SPI2 version: 2.56.2" (Orca 48)."""
    out = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    return int(re.search(r"(\d+)\.\d+", out).group(1))


# What each Orca release says where releases differ, by major version.
WORDS = {
    # Debian 12.
    43: {"button": "push button.",  # a button's role
         "window": " frame.",  # after the caption, on arriving in the window
         # After the caption, on coming back to it: any one of these.
         "window again": [" frame."],
         "unselected": "Selection deleted.",  # typing over a selected value
         "comma": "comma",  # the comma key's echo
         "keypad enter": ["return"],  # where-am-I's key echo
         "f10": [],  # F10's key echo
         # What opening a box's context menu says (Shift+F10 and the Menu
         # key), and after the caption, on coming back to the box from it:
         # any one of these; whether Orca says an item's key binding after
         # its name.
         "menu opened": ["popup menu."], "menu closed": [""], "item keys": False,
         # Whether where-am-I (keypad Enter) can be asked in an open menu:
         # Orca 48 hands the key on to the menu, which chooses the item.
         "menu where am i": True,
         # Whether the echo of a key that opens a message may come after the
         # message's first words: Orca 48 says the key when it gets round to
         # it, and on a busy machine the message's alert can come first.
         "late echo": False},
    # Debian 13.
    # Orca 48 names the window it comes back to without its role or, as its
    # timing falls, with it, as on arriving.
    48: {"button": "button.", "window": " frame", "window again": ["", " frame"],
         "unselected": "Text unselected.", "comma": ",", "keypad enter": [], "f10": ["F10"],
         "menu opened": ["popup menu."], "menu closed": ["", " frame"], "item keys": True,
         "menu where am i": False, "late echo": True},
}
# The same for the words of the first session and of the notices after Tags
# and Clear: Orca 43 hears a notice as a notification shown and says it as
# one; on Debian 13 the program tells it through Qt 6.8's announcement, which
# Orca 48 says as it stands.
SESSION_WORDS = {
    43: {"notice": lambda notice: f"notification {notice}.",
         # Whether Orca says the letter of a key held with Alt or Control.
         "modified letter": False,
         # Whether Orca, after the message that a menu item's access key
         # opened, says the item and then the message again: never, always,
         # or "sometimes" (as its timing falls).
         "item again": False},
    48: {"notice": lambda notice: notice,
         "modified letter": True, "item again": "sometimes"},
}
ORCA = max(v for v in WORDS if v <= orca_version())
W = WORDS[ORCA] | SESSION_WORDS[ORCA]


def tab_onto(name, role, value):
    """What a Tab move onto a control says: its name and role (`role` as the
    release says it, with its full stop), what `value` says of its value, its
    description."""
    control = CONTROL[name]
    return [f"{control['accessibleName']} {role}", *value, control["accessibleDescription"] + "."]


def selected(name):
    """A box's whole value, selected, as Tab selects it."""
    return [CONTROL[name]["text"] + " selected."]


# What a Tab move onto each control says, in tab order.
KEYWORDS = tab_onto("Text1", "text.", selected("Text1"))
TITLE = tab_onto("Text2", "text.", selected("Text2"))
DESCRIPTION = tab_onto("Text3", "text.", selected("Text3"))
AUTHOR = tab_onto("Text4", "text.", selected("Text4"))
HEAD_BLOCK = tab_onto("Text5", "text.", [CONTROL["Text5"]["text"]])
TAGS = tab_onto("Command1", W["button"], [])
CLEAR = tab_onto("Command2", W["button"], [])
# Orca says the key it heard first: Tab, Shift (of Shift+Tab), Enter, Escape.
TAB, BACK, ENTER, ESCAPE = ["tab"], ["left shift"], ["return"], ["escape"]
# The Title box as the focus comes back to it after a message, its value not
# selected now, as the focus did not come by Tab.
TITLE_AGAIN = [TITLE[0], "My page.", TITLE[2]]


def back_in_window(before, box):
    """What Orca says after `before` (the key's echo) on coming back to the
    window from a message: the window, then `box`, the box that has the
    focus; or, when Orca handles the focus before the window's activation
    (as its timing falls on a busy machine), the box alone."""
    return AnyOf([before + [CAPTION + again] + box for again in W["window again"]]
                 + [before + box])


def menu_item(name, keys=None):
    """What Orca says of a context menu's item reached by the arrows: its
    name, and on releases that say it, the key the menu shows beside it."""
    return [name + "."] + ([keys + "."] if keys and W["item keys"] else [])


def back_from_menu(before, box):
    """What Orca says after `before` on coming back to `box` from its
    context menu: the window, as it says it then, and the box; or the box
    alone, as its timing falls."""
    return AnyOf([before + [CAPTION + again] + box for again in W["menu closed"]]
                 + [before + box])


# What Orca says of the notices Tags and Clear tell it.
TAGS_SAID, CLEAR_SAID = W["notice"](TAGS_NOTICE), W["notice"](CLEAR_NOTICE)


def menu_opens(name, item):
    """What Orca says as the menu bar's menu `name` opens, its item `item`
    chosen: the item, then which menu opened, told as a notice."""
    return [item + ".", W["notice"](name + " menu")]

# The head block that the output box shows on its first line, and its description.
START_LINES = START_BLOCK.split("\r\n")
COMPOSED = [HEAD_BLOCK[0], START_LINES[0], HEAD_BLOCK[2]]
# The composed block's rows as the box shows them: its first lines whole; the
# fourth, the content type's, too long for the box's width, wrapped after
# its "content=" into two rows.
_WRAP = START_LINES[3].index("content=") + len("content=")
ROWS = START_LINES[:3] + [START_LINES[3][:_WRAP], START_LINES[3][_WRAP:].strip()]


# What Orca says when it starts with the program already up: it is on, the
# window, and the box that has the focus with its value (not selected).
START = ["Screen reader on.", CAPTION + W["window"], KEYWORDS[0], CONTROL["Text1"]["text"] + ".",
         KEYWORDS[-1]]
# The Title box, its value not selected, as the focus comes back to it from a
# menu or a message.
IN_TITLE = [TITLE[0], CONTROL["Text2"]["text"] + ".", TITLE[2]]


def with_key(modifier, letter):
    """What Orca says of a letter's key held with Alt or Control."""
    return [modifier] + ([letter] if W["modified letter"] else [])


def first_session():
    """A new user's first session, with Orca turned on after the program
    started: each step's keys and every word Orca says to them."""
    help_message = ["alert " + HELP_TITLE, HELP_TEXT]
    return [
        # The box focused at start is heard at once: selecting in it, and an
        # edit, each heard for what it did.
        ("shift+End", ["left shift", CONTROL["Text1"]["text"], "selected"]),
        ("End", ["Text unselected."]),
        ("shift+Home", ["left shift", CONTROL["Text1"]["text"], "selected"]),
        ("b", ["b", W["unselected"]]),
        ("BackSpace", ["backspace", "b"]),
        # Alt and an access key open a menu, whatever box has the focus, and
        # type nothing into it; in a menu, an item's access key chooses it.
        ("Tab", TAB + TITLE),
        ("alt+f", with_key("left alt", "f") + menu_opens("File", "Exit")),
        ("Escape", ESCAPE + ["File."]),
        ("Escape", ESCAPE + IN_TITLE),
        ("alt+t", with_key("left alt", "t") + menu_opens("Tools", "About")),
        ("h", AnyOf(["h"] + help_message + again + ["OK " + W["button"]]
                    for again in {False: [[]], True: [["Help."] + help_message],
                                  "sometimes": [[], ["Help."] + help_message]}[W["item again"]])),
        # Back in the window, Orca names it again, unless the focus event
        # reaches it before the window's own (as its timing falls on a busy
        # machine).
        ("Return", back_in_window(ENTER, IN_TITLE)),
        # Tags, with the output box's text selected, is heard as the key and
        # the notice of what it did, never as the box's selection dropped.
        ("Tab", TAB + DESCRIPTION),
        ("Tab", TAB + AUTHOR),
        ("Tab", TAB + HEAD_BLOCK),
        ("ctrl+a", with_key("left control", "a") + ["entire document selected"]),
        ("Tab", TAB + TAGS),
        ("space", ["space", TAGS_SAID]),
        # The composed block in flat review: the rows the box shows, one at a
        # time, in order, and nothing scrolled out of view; then line by line.
        ("shift+Tab", BACK + COMPOSED),
        ("KP_Up", [ROWS[0]]),
        ("KP_Prior", [ROWS[1]]),
        ("KP_Prior", [ROWS[2]]),
        ("KP_Prior", [ROWS[3]]),
        ("KP_Prior", [ROWS[4]]),
        ("KP_Home", [ROWS[3]]),
        ("Down", [ROWS[1]]),
        ("Down", [ROWS[2]]),
        # Clear, with the output box's text selected, is heard as the key and
        # its notice: the box focused at start is no longer held focused.
        ("ctrl+a", with_key("left control", "a") + ["entire document selected"]),
        ("Tab Tab", TAB + TAGS + TAB + CLEAR),
        ("space", ["space", CLEAR_SAID]),
    ]


def desktop_session():
    """As users meet the program on a desktop, nothing forcing accessibility
    on: the box focused at start, the File menu, a round of Tabs, Tags,
    Clear and the Tab from Clear back to that box are each heard, whether
    Orca was turned on after the program or was speaking before it started."""
    return [
        ("shift+End", ["left shift", CONTROL["Text1"]["text"], "selected"]),
        ("End", ["Text unselected."]),
        ("b", ["b"]),
        ("BackSpace", ["backspace", "b"]),
        # The File menu by its access key, named as it opens.
        ("alt+f", with_key("left alt", "f") + menu_opens("File", "Exit")),
        ("Escape", ESCAPE + ["File."]),
        ("Escape", ESCAPE + [KEYWORDS[0], CONTROL["Text1"]["text"] + ".", KEYWORDS[-1]]),
        ("Tab", TAB + TITLE),
        ("Tab", TAB + DESCRIPTION),
        ("Tab", TAB + AUTHOR),
        ("Tab", TAB + HEAD_BLOCK),
        ("Tab", TAB + TAGS),
        ("space", ["space", TAGS_SAID]),
        ("Tab", TAB + CLEAR),
        ("space", ["space", CLEAR_SAID]),
        ("Tab", TAB + [KEYWORDS[0], "selected.", KEYWORDS[2]]),
    ]


def steps():
    return [
        # Round the tab order forwards, then backwards.
        ("Tab", TAB + TITLE),
        ("Tab", TAB + DESCRIPTION),
        ("Tab", TAB + AUTHOR),
        ("Tab", TAB + HEAD_BLOCK),
        ("Tab", TAB + TAGS),
        ("Tab", TAB + CLEAR),
        ("Tab", TAB + KEYWORDS),
        ("shift+Tab", BACK + CLEAR),
        ("shift+Tab", BACK + TAGS),
        ("shift+Tab", BACK + HEAD_BLOCK),
        ("shift+Tab", BACK + AUTHOR),
        ("shift+Tab", BACK + DESCRIPTION),
        ("shift+Tab", BACK + TITLE),
        ("shift+Tab", BACK + KEYWORDS),
        # Typing replaces the selected value, each key heard; the new value is
        # then heard whole, on arrival, in where-am-I (keypad Enter) and in
        # flat review's current line (keypad 8), beside the next box's.
        ("c s s comma space h t m l",
         ["c", W["unselected"], "s", "s", W["comma"], "space", "h", "t", "m", "l"]),
        ("Tab", TAB + TITLE),
        ("shift+Tab", BACK + [KEYWORDS[0], "css, html selected.", KEYWORDS[2]]),
        ("KP_Enter", W["keypad enter"] + [KEYWORDS[0], "css, html selected.", KEYWORDS[2]]),
        ("KP_Up", ["css, html " + CONTROL["Text2"]["text"]]),
        ("Tab", TAB + TITLE),
        ("M y space p a g e",
         ["left shift", "M", W["unselected"], "y", "space", "p", "a", "g", "e"]),
        ("shift+Tab", BACK + [KEYWORDS[0], "css, html selected.", KEYWORDS[2]]),
        ("Tab", TAB + [TITLE[0], "My page selected.", TITLE[2]]),
        ("KP_Enter", W["keypad enter"] + [TITLE[0], "My page selected.", TITLE[2]]),
        ("KP_Up", ["css, html My page"]),
        # A box's context menu by Shift+F10: heard as it opens, its items by
        # name, the disabled ones (Redo, Paste with nothing to paste, Select
        # All with all selected) skipped; Escape comes back to the box.
        ("shift+F10", ["left shift"] + W["f10"] + W["menu opened"]),
        ("Down", menu_item("Undo", "Ctrl+Z")),
        ("Down", menu_item("Cut", "Ctrl+X")),
        ("Down", menu_item("Copy", "Ctrl+C")),
        ("Down", menu_item("Delete")),
        ("Escape", back_from_menu(ESCAPE, [TITLE[0], "My page selected.", TITLE[2]])),
        # The menus by F10 (the first one highlighted, its menu closed), the
        # arrows, and Help; then by Alt, and About; F10 again closes the bar.
        ("F10", W["f10"] + ["File."]),
        ("Down", menu_opens("File", "Exit")),
        ("Escape", ESCAPE + ["File."]),
        ("Right", ["Tools."]),
        ("Down", menu_opens("Tools", "About")),
        ("Down", ["Help."]),
        ("Return", ENTER + ["alert " + HELP_TITLE, HELP_TEXT, "OK " + W["button"]]),
        ("Return", back_in_window(ENTER, TITLE_AGAIN)),
        ("alt", ["left alt", "File."]),
        ("Right", ["Tools."]),
        ("Down", menu_opens("Tools", "About")),
        # Where-am-I in the open menu: the item, its place, and the key that
        # chooses it there, its letter alone.
        *([("KP_Enter", W["keypad enter"] + ["About.", "1 of 2.", "A"])]
          if W["menu where am i"] else []),
        ("Return", ENTER + ["alert " + ABOUT_TITLE + ".", ABOUT_TEXT, "OK " + W["button"]]),
        # Where-am-I on the message's button: its name and role, and no key.
        ("KP_Enter", W["keypad enter"] + ["OK " + W["button"]]),
        ("Escape", back_in_window(ESCAPE, TITLE_AGAIN)),
        ("F10", W["f10"] + ["File."]),
        ("F10", W["f10"] + TITLE_AGAIN),
        # Tags and Clear, by Space and by Enter, each heard as the key and the
        # notice of what it did; the output box shows what each did.
        ("Tab Tab Tab", TAB + DESCRIPTION + TAB + AUTHOR + TAB + HEAD_BLOCK),
        ("Tab", TAB + TAGS),
        ("space", ["space", TAGS_SAID]),
        ("shift+Tab", BACK + COMPOSED),
        # The output box's context menu by the Menu key, and by Shift+F10:
        # only Select All is enabled.
        ("Menu", W["menu opened"]),
        ("Down", menu_item("Select All", "Ctrl+A")),
        ("Escape", back_from_menu(ESCAPE, COMPOSED)),
        ("shift+F10", ["left shift"] + W["f10"] + W["menu opened"]),
        ("Escape", back_from_menu(ESCAPE, COMPOSED)),
        ("Tab Tab", TAB + TAGS + TAB + CLEAR),
        ("Return", ENTER + [CLEAR_SAID]),
        ("shift+Tab shift+Tab", BACK + TAGS + BACK + [HEAD_BLOCK[0], "", HEAD_BLOCK[2]]),
        ("Tab", TAB + TAGS),
        ("Return", ENTER + [TAGS_SAID]),
        ("shift+Tab", BACK + COMPOSED),
        ("Tab Tab", TAB + TAGS + TAB + CLEAR),
        ("space", ["space", CLEAR_SAID]),
        # Every box now holds a single space, which Orca does not say.
        ("Tab", TAB + [KEYWORDS[0], "selected.", KEYWORDS[2]]),
        ("Tab", TAB + [TITLE[0], "selected.", TITLE[2]]),
    ]


# An utterance starts "SPEECH OUTPUT: '" after a log line's time stamp, and
# ends with "'" and the voice it was said in. Orca indents its further lines.
SPEECH_START = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$")
SPEECH_END = re.compile(r"^(.*)'\s*(\[?\{.*\}\]?)?\s*$")
INDENT = " " * 18


class Orca:
    """Orca's debug log, read as it is written. Orca writes it through a
    buffer that it flushes only at a line's end when the file is a terminal,
    so the log goes to a pseudo-terminal of the lane's own."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # no line-end translation
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        self.seen = 0
        # A copy of the whole log, for looking into a failure.
        copy = os.environ.get("HEADWRIGHT_ORCA_LOG")
        self.copy = open(copy, "wb") if copy else None
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        utterance = None
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            if self.copy:
                self.copy.write(chunk)
                self.copy.flush()
            pending += chunk
            *complete, pending = pending.split(b"\n")
            said = []
            for raw in complete:
                line = raw.decode("utf-8", "replace")
                if utterance is None:
                    start = SPEECH_START.match(line)
                    if not start:
                        continue
                    utterance, line = [], start.group(1)
                elif line.startswith(INDENT):
                    line = line[len(INDENT):]
                end = SPEECH_END.match(line)
                utterance.append(end.group(1) if end else line)
                if end:
                    said.append("\n".join(utterance).strip())
                    utterance = None
            with self.lock:
                self.lines.extend(said)

    def said(self):
        """Every utterance so far."""
        with self.lock:
            return list(self.lines)

    def answer(self, before, quiet=1.0, limit=20):
        """Waits until Orca has said something more than its first `before`
        utterances and has then been quiet for `quiet` seconds."""
        start = time.monotonic()
        while len(self.said()) <= before and time.monotonic() - start < limit:
            time.sleep(0.05)
        if quiet:
            self.new(quiet, limit, keep=True)

    def new(self, quiet=1.5, limit=20, keep=False):
        """What Orca says from now until it has been quiet for `quiet` seconds."""
        start = time.monotonic()
        last_change, count = time.monotonic(), len(self.said())
        while time.monotonic() - start < limit:
            time.sleep(0.1)
            n = len(self.said())
            if n != count:
                count, last_change = n, time.monotonic()
            elif time.monotonic() - last_change >= quiet:
                break
        utterances = self.said()
        fresh = utterances[self.seen:]
        if not keep:
            self.seen = len(utterances)
        return fresh

    def until(self, expected, settle=1.0, limit=20):
        """What Orca says from now: paced by what it has said, this waits
        until it has said as many things as `expected` holds (or `limit`
        seconds pass), then until it has been quiet for `settle` seconds, so
        that anything it says beyond what was expected is heard too."""
        start = time.monotonic()
        while time.monotonic() - start < limit and \
                len(self.said()) - self.seen < len(expected):
            time.sleep(0.05)
        return self.new(quiet=settle, limit=limit)


class AnyOf(tuple):
    """A step's words where Orca may say any one of several."""


def heard(got, expected):
    """Whether Orca said what a step expects: exactly, or, where Orca says a
    key's echo late, with only the step's first word, the echo, later on."""
    if got == expected:
        return True
    if not W["late echo"] or not expected or expected[0] not in got:
        return False
    rest = list(got)
    rest.remove(expected[0])
    return rest == expected[1:]


def key(keys, reader):
    """Presses the keys one at a time, each once Orca has answered the one
    before: Orca reads a box's value some time after the focus arrives, and
    a fixed pause lets the next key move the focus on first on a busy machine."""
    for i, k in enumerate(keys.split()):
        if i > 0:
            reader.answer(before)
        before = len(reader.said())
        # xdotool holds each key for half the delay, as a hand would.
        subprocess.run(["xdotool", "key", "--delay", "150", k], check=True)
    reader.answer(before, quiet=0)


def set_up_speech(home):
    """A private speech-dispatcher set-up that speaks with espeak-ng into
    libao, and a libao that sends everything to its null driver."""
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
    shutil.copytree("/etc/speech-dispatcher", config)
    with open(os.path.join(config, "speechd.conf"), "a", encoding="utf-8") as f:
        f.write('\nAudioOutputMethod "libao"\nDefaultModule espeak-ng\n')
    with open(os.path.join(home, ".libao"), "w", encoding="utf-8") as f:
        f.write("default_driver=null\n")


# The switches that turn the toolkit's accessibility on whatever the
# accessibility bus says; session.sh sets them.
FORCED_ON = ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY")


def desktop_bus():
    """Makes the session's accessibility bus as a desktop has it before any
    screen reader has run: up, with IsEnabled false. Returns what its
    org.a11y.Status then says, as {"IsEnabled": ..., "ScreenReaderEnabled": ...}."""
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(interface, method, args, answer):
        return bus.call_sync("org.a11y.Bus", "/org/a11y/bus", interface, method, args,
                             GLib.VariantType(answer) if answer else None,
                             Gio.DBusCallFlags.NONE, 30000, None)

    # Any call starts the bus; an earlier session's Orca left IsEnabled true.
    call("org.a11y.Bus", "GetAddress", None, "(s)")
    properties = "org.freedesktop.DBus.Properties"
    call(properties, "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                                   GLib.Variant("b", False))), None)
    return {p: call(properties, "Get", GLib.Variant("(ss)", ("org.a11y.Status", p)),
                    "(v)").unpack()[0] for p in ("IsEnabled", "ScreenReaderEnabled")}


# The orders in which a session starts the program and Orca: the program
# first, with accessibility forced on (as session.sh sets it); and as on a
# desktop, the accessibility bus up first with IsEnabled false and nothing
# forced on, with Orca turned on after the program ("program, then Orca") or
# speaking before the program starts ("Orca, then program").
PROGRAM_FIRST, DESKTOP, ORCA_FIRST = "program first", "program, then Orca", "Orca, then program"


def start_orca(reader, env):
    """Starts Orca and waits until it says it is on."""
    orca = subprocess.Popen(["orca", "--disable=braille", "--debug-file=" + reader.path],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 60
    while "Screen reader on." not in reader.said():
        if time.monotonic() > deadline or orca.poll() is not None:
            return orca, False
        time.sleep(0.2)
    return orca, True


def start_program(program, env):
    """Starts the program and waits for its window; returns both."""
    app = subprocess.Popen([program], env=env)
    window = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + re.escape(CAPTION) + "$"],
        check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
    return app, window


def session(program, name, todo, record, order=PROGRAM_FIRST):
    """Starts the program and Orca in `order`, presses each step's keys and
    compares what Orca says with what the step expects. Returns how many
    steps failed."""
    env = None
    if order != PROGRAM_FIRST:
        status = desktop_bus()
        if any(status.values()):
            print(f"FAIL in {name}: the accessibility bus says {status} before Orca starts")
            return 1
        env = {k: v for k, v in os.environ.items() if k not in FORCED_ON}
    app = orca = None
    failures = 0
    reader = Orca()
    try:
        if order == ORCA_FIRST:
            orca, on = start_orca(reader, env)
            reader.new(quiet=1)
            app, window = start_program(program, env)
        else:
            app, window = start_program(program, env)
            orca, on = start_orca(reader, env)
        if not on:
            print(f"FAIL in {name}: Orca never said it was on")
            return 1
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        start = reader.new(quiet=3)
        first = START if order != ORCA_FIRST else START[1:]
        for keys, expected in [(None, first)] + todo:
            ways = expected if isinstance(expected, AnyOf) else AnyOf([expected])
            if keys is not None:
                key(keys, reader)
                got = reader.until(min(ways, key=len)) if expected else reader.new()
            else:
                got = start
            if record:
                print(f"{name} {keys!s:>12}: {got!r}")
            elif not any(heard(got, way) for way in ways):
                failures += 1
                print(f"FAIL in {name} after {keys or 'start'}:\n  said     {got!r}\n  expected {expected!r}")
        return failures
    finally:
        for p in (orca, app):
            if p is not None:
                p.terminate()
        for p in (orca, app):
            if p is not None:
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()


def main():
    program = sys.argv[1]
    record = "--record" in sys.argv[2:]
    home = os.environ["HOME"]
    set_up_speech(home)
    # The desktop's orders last, as they leave the accessibility bus up for
    # whatever runs after them.
    sessions = [("first session", first_session(), PROGRAM_FIRST), ("tour", steps(), PROGRAM_FIRST),
                ("desktop", desktop_session(), DESKTOP), ("orca first", desktop_session(), ORCA_FIRST)]
    if os.environ.get("HEADWRIGHT_ORCA_KEYS"):
        # Other keys, one step to each word, to see what Orca says to them.
        keys = os.environ["HEADWRIGHT_ORCA_KEYS"].split()
        order = {"desktop": DESKTOP, "orca first": ORCA_FIRST}.get(
            os.environ.get("HEADWRIGHT_ORCA_ORDER"), PROGRAM_FIRST)
        sessions, record = [("keys", [(k, []) for k in keys], order)], True
    only = os.environ.get("HEADWRIGHT_ORCA_SESSION")
    failures = 0
    for name, todo, order in sessions:
        if only and only != name:
            continue
        failures += session(program, name, todo, record, order)
    modules = subprocess.run(["pgrep", "-a", "sd_espeak-ng"], capture_output=True,
                             text=True).stdout
    if os.environ["XDG_CONFIG_HOME"] not in modules:
        failures += 1
        print("FAIL: speech-dispatcher did not speak with espeak-ng from this session's set-up")
    print(f"Orca {ORCA}'s words: " + (f"{failures} steps failed" if failures else
                                      "Orca said all it should"))
    return 1 if failures else 0


sys.exit(main())
