"""Drives the program with the real X keyboard while Orca, the screen reader,
listens, and checks every word Orca says.

    orca_lane.py PROGRAM [--address=MAKER_WEB_ADDRESS] [--record]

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
those keys instead, one step each, and prints what was said.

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

CAPTION = "Quorvel Headwright V 1.0a"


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
         "window again": " frame.",  # after the caption, on coming back to it
         "unselected": "Selection deleted.",  # typing over a selected value
         "comma": "comma",  # the comma key's echo
         "keypad enter": ["return"],  # where-am-I's key echo
         "f10": [],  # F10's key echo
         # Whether the echo of a key that opens a message may come after the
         # message's first words: Orca 48 says the key when it gets round to
         # it, and on a busy machine the message's alert can come first.
         "late echo": False},
    # Debian 13.
    48: {"button": "button.", "window": " frame", "window again": "",
         "unselected": "Text unselected.", "comma": ",", "keypad enter": [], "f10": ["F10"],
         "late echo": True},
}
ORCA = max(v for v in WORDS if v <= orca_version())
W = WORDS[ORCA]
HELP = ('Type your desired tags in the boxes & click\r\n"tags" button. '
        'Copy and paste text from the bottom.')

# What a Tab move onto each control says, in tab order: its name and role, its
# whole value (selected, as Tab selects it), its description.
KEYWORDS = ["Keywords text.", "Keywords, use comma's selected.",
            "The page's keywords, separated by commas."]
TITLE = ["Title text.", "Title selected.", "The page's title."]
DESCRIPTION = ["Description text.", "Description selected.", "A short description of the page."]
AUTHOR = ["Author text.", "Author selected.", "The page's author."]
HEAD_BLOCK = ["Head block text.", "Cut & paste tags from this box.",
              "The composed head block, to copy into a page."]
TAGS = ["Tags " + W["button"],
        "Composes the head block from the four boxes into the box at the bottom."]
CLEAR = ["Clear " + W["button"], "Sets all five boxes to a single space."]
# Orca says the key it heard first: Tab, Shift (of Shift+Tab), Enter, Escape.
TAB, BACK, ENTER, ESCAPE = ["tab"], ["left shift"], ["return"], ["escape"]
# Back in the window after a message: the window, then the box, whose value is
# not selected now, as the focus did not come by Tab.
BACK_IN_TITLE = [CAPTION + W["window again"], "Title text.", "My page.", "The page's title."]
# The head block that the output box shows on its first line, and its description.
COMPOSED = ["Head block text.", "<html>", "The composed head block, to copy into a page."]


def steps(address):
    about = "Quorvel\r\nHeadwright Version 1.0 ALPHA\r\nCoded by Velloc\r\n" + address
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
        ("shift+Tab", BACK + ["Keywords text.", "css, html selected.", KEYWORDS[2]]),
        ("KP_Enter", W["keypad enter"] + ["Keywords text.", "css, html selected.", KEYWORDS[2]]),
        ("KP_Up", ["css, html Title"]),
        ("Tab", TAB + TITLE),
        ("M y space p a g e",
         ["left shift", "M", W["unselected"], "y", "space", "p", "a", "g", "e"]),
        ("shift+Tab", BACK + ["Keywords text.", "css, html selected.", KEYWORDS[2]]),
        ("Tab", TAB + ["Title text.", "My page selected.", "The page's title."]),
        ("KP_Enter", W["keypad enter"] + ["Title text.", "My page selected.", "The page's title."]),
        ("KP_Up", ["css, html My page"]),
        # The menus by F10 (the first one highlighted, its menu closed), the
        # arrows, and Help; then by Alt, and About; F10 again closes the bar.
        ("F10", W["f10"] + ["File."]),
        ("Down", ["Exit."]),
        ("Escape", ESCAPE + ["File."]),
        ("Right", ["Tools."]),
        ("Down", ["About."]),
        ("Down", ["Help."]),
        ("Return", ENTER + ["alert You need help?!?!", HELP, "OK " + W["button"]]),
        ("Return", ENTER + BACK_IN_TITLE),
        ("alt", ["left alt", "File."]),
        ("Right", ["Tools."]),
        ("Down", ["About."]),
        ("Return", ENTER + ["alert About Headwright.", about, "OK " + W["button"]]),
        ("Escape", ESCAPE + BACK_IN_TITLE),
        ("F10", W["f10"] + ["File."]),
        ("F10", W["f10"] + BACK_IN_TITLE[1:]),
        # Tags and Clear, by Space and by Enter, each heard as the key alone;
        # the output box shows what each did.
        ("Tab Tab Tab", TAB + DESCRIPTION + TAB + AUTHOR + TAB + HEAD_BLOCK),
        ("Tab", TAB + TAGS),
        ("space", ["space"]),
        ("shift+Tab", BACK + COMPOSED),
        ("Tab Tab", TAB + TAGS + TAB + CLEAR),
        ("Return", ENTER),
        ("shift+Tab shift+Tab", BACK + TAGS + BACK + [HEAD_BLOCK[0], "", HEAD_BLOCK[2]]),
        ("Tab", TAB + TAGS),
        ("Return", ENTER),
        ("shift+Tab", BACK + COMPOSED),
        ("Tab Tab", TAB + TAGS + TAB + CLEAR),
        ("space", ["space"]),
        # Every box now holds a single space, which Orca does not say.
        ("Tab", TAB + ["Keywords text.", "selected.", KEYWORDS[2]]),
        ("Tab", TAB + ["Title text.", "selected.", TITLE[2]]),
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


def main():
    program = sys.argv[1]
    record = "--record" in sys.argv[2:]
    # The maker's web address, a build setting, ends the About message.
    address = next((a.split("=", 1)[1] for a in sys.argv[2:] if a.startswith("--address=")),
                   "https://quorvel.example.com/")
    home = os.environ["HOME"]
    set_up_speech(home)
    app = subprocess.Popen([program])
    orca = None
    failures = 0
    try:
        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + re.escape(CAPTION) + "$"],
            check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
        reader = Orca()
        orca = subprocess.Popen(["orca", "--disable=braille", "--debug-file=" + reader.path], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while "Screen reader on." not in reader.said():
            if time.monotonic() > deadline:
                print("FAIL: Orca never said it was on")
                return 1
            time.sleep(0.2)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        start = reader.new(quiet=3)
        expected_start = ["Screen reader on.", CAPTION + W["window"], "Keywords text.",
                          "Keywords, use comma's.", KEYWORDS[-1]]
        todo = steps(address)
        if os.environ.get("HEADWRIGHT_ORCA_KEYS"):
            # Other keys, one step to each word, to see what Orca says to them.
            keys = os.environ["HEADWRIGHT_ORCA_KEYS"].split()
            todo, record = [(k, []) for k in keys], True
        for keys, expected in [(None, expected_start)] + todo:
            if keys is not None:
                key(keys, reader)
                got = reader.new()
            else:
                got = start
            if record:
                print(f"{keys!s:>12}: {got!r}")
            elif not heard(got, expected):
                failures += 1
                print(f"FAIL after {keys or 'start'}:\n  said     {got!r}\n  expected {expected!r}")
        modules = subprocess.run(["pgrep", "-a", "sd_espeak-ng"], capture_output=True,
                                 text=True).stdout
        if os.environ["XDG_CONFIG_HOME"] not in modules:
            failures += 1
            print("FAIL: speech-dispatcher did not speak with espeak-ng from this session's set-up")
        print(f"Orca {ORCA}'s words: " + (f"{failures} steps failed" if failures else
                                          "Orca said all it should"))
        return 1 if failures else 0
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


sys.exit(main())
