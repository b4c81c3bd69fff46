"""Asks the running program, over AT-SPI as a screen reader does, what each
single-line box holds, and checks every answer against the box's text.

    text_interface_test.py PROGRAM

Run it inside session.sh: it starts PROGRAM itself, finds the four boxes by
their accessible names, and for each of several values (set through the
editable text interface) checks the attribute run at every offset, the text
at, before and after every offset by character, word and line, character and
range extents, offsets at points, caret and selection; then, on values of
several words, the words and sentences at, before and after every offset;
and the caret after insertions and deletions through the editable text
interface. Then it gives the output box more short paragraphs than it shows
and checks its rows: each paragraph a line, in order, the rows in view one
below another inside the box, and the rows scrolled out of view with no
area, outside the window."""

import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from expected import CONTROLS  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

# The boxes' accessible names and the values they start with.
BOXES = {c["accessibleName"]: c["text"] for c in CONTROLS if c["kind"] == "SingleLine"}
# Values each box is given in turn: words, a lone letter, punctuation,
# letters beyond ASCII, a value longer than the box is wide, a single space
# and nothing at all.
VALUES = [
    "html, css",
    "x",
    "My page: \"a\" & 'b'",
    "Crème brûlée à la carte",
    "a very long list of keywords that runs on well past the right edge of the box",
    " ",
    "",
]

# Values of several words, with the pieces a screen reader reads them by,
# cut as Unicode's text segmentation cuts them: by word (a run of letters,
# an apostrophe between letters included, each mark of punctuation, each run
# of spaces) and by sentence (each with the spaces after its end).
WORDS = {
    "html, css": ["html", ",", " ", "css"],
    "Keywords, use comma's": ["Keywords", ",", " ", "use", " ", "comma's"],
    "My page: \"a\" & 'b'": ["My", " ", "page", ":", " ", "\"", "a", "\"", " ", "&", " ",
                             "'", "b", "'"],
    "Crème brûlée à la carte": ["Crème", " ", "brûlée", " ", "à", " ", "la", " ", "carte"],
    "two  spaces": ["two", "  ", "spaces"],
}
SENTENCES = {
    "Fast pages. Good tags! Really? Yes": ["Fast pages. ", "Good tags! ", "Really? ", "Yes"],
    "One sentence, no end": ["One sentence, no end"],
    "Ends here.  Two spaces after.": ["Ends here.  ", "Two spaces after."],
}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def find_boxes(app):
    found = {}

    def walk(node, depth=0):
        if depth > 12:
            return
        try:
            name = node.get_name()
            iface = "Text" in node.get_interfaces() or None
        except Exception:
            return
        if name in BOXES and iface is not None and node.get_role() != Atspi.Role.PUSH_BUTTON:
            found[name] = node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                walk(child, depth + 1)

    walk(app)
    return found


def find_app(pid, deadline):
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    boxes = find_boxes(app)
                    if len(boxes) == len(BOXES):
                        return boxes
            except Exception:
                pass
        time.sleep(0.2)
    return None


def extents_inside(inner, outer):
    return (inner.width > 0 and inner.height > 0 and inner.x >= outer.x and inner.y >= outer.y
            and inner.x + inner.width <= outer.x + outer.width
            and inner.y + inner.height <= outer.y + outer.height)


def check_box(name, box, value):
    label = f"{name} = {value!r}"
    n = len(value)
    check(Atspi.Text.get_character_count(box) == n,
          f"{label}: character count {Atspi.Text.get_character_count(box)}, not {n}")
    check(Atspi.Text.get_text(box, 0, -1) == value,
          f"{label}: text {Atspi.Text.get_text(box, 0, -1)!r}")
    for start in range(n + 1):
        for end in range(start, n + 1):
            got = Atspi.Text.get_text(box, start, end)
            if got != value[start:end]:
                check(False, f"{label}: text({start}, {end}) = {got!r}")

    # One run of attributes covers the whole text, whichever offset is asked.
    for offset in range(n + 1):
        attrs, start, end = Atspi.Text.get_attribute_run(box, offset, False)
        check((start, end) == (0, n),
              f"{label}: attribute run at {offset} is ({start}, {end}), not (0, {n})")
        attrs, start, end = Atspi.Text.get_attribute_run(box, offset, True)
        check((start, end) == (0, n),
              f"{label}: attribute run with defaults at {offset} is ({start}, {end})")

    boundary = Atspi.TextBoundaryType
    for offset in range(n):
        r = Atspi.Text.get_text_at_offset(box, offset, boundary.CHAR)
        check((r.content, r.start_offset, r.end_offset) == (value[offset], offset, offset + 1),
              f"{label}: character at {offset} is {r.content!r} ({r.start_offset}, {r.end_offset})")
        r = Atspi.Text.get_text_at_offset(box, offset, boundary.WORD_START)
        check(r.start_offset <= offset < r.end_offset or value[offset] == " ",
              f"{label}: word at {offset} is ({r.start_offset}, {r.end_offset})")
        check(r.content == value[r.start_offset:r.end_offset],
              f"{label}: word at {offset} is {r.content!r}, not what the box holds there")
    for offset in range(n + 1):
        r = Atspi.Text.get_text_at_offset(box, offset, boundary.LINE_START)
        check((r.content, r.start_offset, r.end_offset) == (value, 0, n),
              f"{label}: line start at {offset} is {r.content!r} ({r.start_offset}, {r.end_offset})")
    for offset in range(1, n + 1):
        r = Atspi.Text.get_text_before_offset(box, offset, boundary.CHAR)
        check((r.content, r.start_offset) == (value[offset - 1], offset - 1),
              f"{label}: character before {offset} is {r.content!r}")
    for offset in range(n - 1):
        r = Atspi.Text.get_text_after_offset(box, offset, boundary.CHAR)
        check((r.content, r.start_offset) == (value[offset + 1], offset + 1),
              f"{label}: character after {offset} is {r.content!r}")
    # Extents: each visible character lies inside the box, left of the next.
    coords = Atspi.CoordType.SCREEN
    frame = box.get_extents(coords)
    Atspi.Text.set_caret_offset(box, 0)
    previous = None
    for offset in range(n):
        e = Atspi.Text.get_character_extents(box, offset, coords)
        if e.x + e.width > frame.x + frame.width:
            break  # scrolled out of sight on the right
        check(extents_inside(e, frame),
              f"{label}: character {offset} at {e.x},{e.y} {e.width}x{e.height}, "
              f"outside the box at {frame.x},{frame.y} {frame.width}x{frame.height}")
        if previous is not None:
            check(e.x >= previous.x + previous.width - 1,
                  f"{label}: character {offset} starts left of character {offset - 1}")
        at = Atspi.Text.get_offset_at_point(box, e.x + e.width // 2, e.y + e.height // 2, coords)
        check(at == offset, f"{label}: the point in character {offset} is offset {at}")
        previous = e
    if n:
        e = Atspi.Text.get_range_extents(box, 0, 1, coords)
        check(extents_inside(e, frame), f"{label}: range extents outside the box")
        # The last character, scrolled into sight by the caret, is inside too.
        Atspi.Text.set_caret_offset(box, n)
        time.sleep(0.05)
        e = Atspi.Text.get_character_extents(box, n - 1, coords)
        check(value[n - 1] == " " or extents_inside(e, frame),
              f"{label}: last character at {e.x},{e.y} {e.width}x{e.height} with the caret "
              f"at the end, outside the box at {frame.x} {frame.width}")

    # Caret and selection.
    for offset in sorted({0, n // 2, n}):
        Atspi.Text.set_caret_offset(box, offset)
        check(Atspi.Text.get_caret_offset(box) == offset,
              f"{label}: caret set to {offset} reads {Atspi.Text.get_caret_offset(box)}")
    check(Atspi.Text.get_n_selections(box) == 0, f"{label}: a selection without one made")
    if n >= 2:
        Atspi.Text.add_selection(box, 1, n)
        r = Atspi.Text.get_selection(box, 0)
        check(Atspi.Text.get_n_selections(box) == 1 and (r.start_offset, r.end_offset) == (1, n),
              f"{label}: selection (1, {n}) reads ({r.start_offset}, {r.end_offset})")
        Atspi.Text.set_selection(box, 0, 0, 1)
        r = Atspi.Text.get_selection(box, 0)
        check((r.start_offset, r.end_offset) == (0, 1),
              f"{label}: selection (0, 1) reads ({r.start_offset}, {r.end_offset})")
        Atspi.Text.remove_selection(box, 0)
        check(Atspi.Text.get_n_selections(box) == 0, f"{label}: selection not removed")


# The output box, given paragraphs too short to wrap and more of them than it
# shows: what it answers for its rows, and where they are.
OUTPUT_LINES = ["<html>", "<head>", "<title>Title</title>", "one", "two", "three", "four",
                "five", "six", "seven"]
# With the caret at the start, the box, 65 pixels tall, shows at least the
# first three rows whole, and none from the seventh on (a row is some 13 to 16
# pixels tall, depending on the font).
OUTPUT_ROWS_SHOWN, OUTPUT_ROWS_HIDDEN_FROM = 3, 6


def check_output_box(box, window):
    state = box.get_state_set()
    check(state.contains(Atspi.StateType.MULTI_LINE), "Head block: not multi-line")
    Atspi.EditableText.set_text_contents(box, "\r\n".join(OUTPUT_LINES))
    whole = "\n".join(OUTPUT_LINES)
    Atspi.Text.set_caret_offset(box, 0)
    time.sleep(0.5)  # the box scrolls to the caret when it next paints
    check(Atspi.Text.get_character_count(box) == len(whole),
          f"Head block: {Atspi.Text.get_character_count(box)} characters, want {len(whole)}")
    check(Atspi.Text.get_text(box, 0, -1) == whole, "Head block: text is not the lines joined")
    boundary = Atspi.TextBoundaryType
    coords = Atspi.CoordType.SCREEN
    outer = box.get_extents(coords)
    frame = window.get_extents(coords)
    start, tops = 0, []
    for i, line in enumerate(OUTPUT_LINES):
        row = line + ("\n" if i + 1 < len(OUTPUT_LINES) else "")
        for offset in (start, start + len(line) // 2):
            r = Atspi.Text.get_text_at_offset(box, offset, boundary.LINE_START)
            check((r.content, r.start_offset, r.end_offset) == (row, start, start + len(row)),
                  f"Head block: line at {offset} is {(r.content, r.start_offset, r.end_offset)!r},"
                  f" want {(row, start, start + len(row))!r}")
        if i > 0:
            r = Atspi.Text.get_text_before_offset(box, start, boundary.LINE_START)
            check(r.content == OUTPUT_LINES[i - 1] + "\n",
                  f"Head block: line before row {i} is {r.content!r}")
        e = Atspi.Text.get_range_extents(box, start, start + len(line), coords)
        if i < OUTPUT_ROWS_SHOWN:
            check(extents_inside(e, outer), f"Head block: row {i} at {e.x},{e.y} {e.width}x{e.height}"
                  f" is not inside the box at {outer.x},{outer.y} {outer.width}x{outer.height}")
            tops.append(e.y)
        elif i >= OUTPUT_ROWS_HIDDEN_FROM:
            inside = (e.y <= frame.y + frame.height and e.y + e.height >= frame.y)
            check(e.width * e.height == 0 and not inside,
                  f"Head block: row {i}, scrolled out of view, at {e.x},{e.y} {e.width}x{e.height}"
                  f" inside the window at {frame.y}..{frame.y + frame.height}")
        start += len(row)
    check(tops == sorted(set(tops)), f"Head block: rows shown are not one below another: {tops}")

    # At the very end of the text, where the caret stands after the last
    # character, the line is the last row; after a final line break it is the
    # empty line that starts there.
    for ending in ("", "\n"):
        Atspi.EditableText.set_text_contents(
            box, "\r\n".join(OUTPUT_LINES) + ending.replace("\n", "\r\n"))
        text = whole + ending
        n = len(text)
        last = OUTPUT_LINES[-1] + ending
        at_end = "" if ending else last
        wants = {
            "at": (at_end, n - len(at_end), n),
            "before": ((OUTPUT_LINES[-2] + "\n", n - len(last) - len(OUTPUT_LINES[-2]) - 1,
                        n - len(last)) if not ending else (last, n - len(last), n)),
            "after": ("", n, n),
        }
        for way, ask in (("at", Atspi.Text.get_text_at_offset),
                         ("before", Atspi.Text.get_text_before_offset),
                         ("after", Atspi.Text.get_text_after_offset)):
            r = ask(box, n, boundary.LINE_START)
            got = (r.content, r.start_offset, r.end_offset)
            check(got == wants[way], f"Head block{' ending in a line break' if ending else ''}: "
                  f"line {way} the end ({n}) is {got!r}, want {wants[way]!r}")


def find_output(app):
    found = []

    def walk(node, depth=0):
        if depth > 12 or found:
            return
        try:
            if node.get_name() == "Head block" and "Text" in node.get_interfaces():
                found.append(node)
                return
        except Exception:
            return
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                walk(child, depth + 1)

    walk(app)
    return found[0] if found else None


def check_pieces(name, box, boundary, cases):
    """The piece at, before and after every offset, by `boundary`."""
    for value, pieces in cases.items():
        assert "".join(pieces) == value
        Atspi.EditableText.set_text_contents(box, value)
        label = f"{name} = {value!r} by {boundary.value_nick}"
        starts = [sum(len(p) for p in pieces[:i]) for i in range(len(pieces))]
        for offset in range(len(value)):
            i = max(k for k, start in enumerate(starts) if start <= offset)
            for way, ask, want in (
                    ("at", Atspi.Text.get_text_at_offset, i),
                    ("before", Atspi.Text.get_text_before_offset, i - 1),
                    ("after", Atspi.Text.get_text_after_offset, i + 1)):
                r = ask(box, offset, boundary)
                got = (r.content, r.start_offset, r.end_offset)
                if 0 <= want < len(pieces):
                    expected = (pieces[want], starts[want], starts[want] + len(pieces[want]))
                    check(got == expected, f"{label}: {way} {offset} is {got}, not {expected}")
                else:
                    check(r.content == "", f"{label}: {way} {offset} is {got}, not nothing")


def check_insertions(name, box):
    """Insertions and deletions through the editable text interface leave the
    caret after what was inserted, or where the deleted text was, so that a
    second insertion at the caret follows the first."""
    label = f"{name}, editing"
    Atspi.EditableText.set_text_contents(box, "Title")
    steps = [  # (what, offset, text or end of a deletion, text after, caret after)
        ("insert", 0, "ab", "abTitle", 2),
        ("insert", None, "cd", "abcdTitle", 4),
        ("insert", 9, " page", "abcdTitle page", 14),
        ("insert", None, "s", "abcdTitle pages", 15),
        ("insert", 6, "-", "abcdTi-tle pages", 7),
        ("insert", None, "é", "abcdTi-étle pages", 8),
        ("delete", 0, 4, "Ti-étle pages", 0),
        ("insert", None, "My ", "My Ti-étle pages", 3),
    ]
    for what, offset, argument, text, caret in steps:
        at = Atspi.Text.get_caret_offset(box) if offset is None else offset
        if what == "insert":
            Atspi.EditableText.insert_text(box, at, argument, len(argument))
        else:
            Atspi.EditableText.delete_text(box, at, argument)
        got = Atspi.Text.get_text(box, 0, -1)
        check(got == text, f"{label}: {what} {argument!r} at {at} gives {got!r}, not {text!r}")
        got = Atspi.Text.get_caret_offset(box)
        check(got == caret, f"{label}: after {what} {argument!r} at {at} the caret is at {got}, "
              f"not {caret}")


def main():
    program = sys.argv[1]
    Atspi.init()
    proc = subprocess.Popen([program])
    try:
        boxes = find_app(proc.pid, time.monotonic() + 30)
        if boxes is None:
            print("FAIL: the program's four boxes never appeared on the accessibility bus")
            return 1
        for name, box in boxes.items():
            state = box.get_state_set()
            check(state.contains(Atspi.StateType.EDITABLE), f"{name}: not editable")
            check(not state.contains(Atspi.StateType.MULTI_LINE), f"{name}: multi-line")
            check(state.contains(Atspi.StateType.FOCUSABLE), f"{name}: not focusable")
            check(box.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY),
                  f"{name}: role {box.get_role().value_nick}")
            check_box(name, box, BOXES[name])
            for value in VALUES:
                editable = box.get_editable_text_iface()
                check(editable is not None, f"{name}: no editable text interface")
                Atspi.EditableText.set_text_contents(box, value)
                check_box(name, box, value)
            boundary = Atspi.TextBoundaryType
            check_pieces(name, box, boundary.WORD_START, WORDS)
            check_pieces(name, box, boundary.SENTENCE_START, SENTENCES)
            check_insertions(name, box)
        app = next(iter(boxes.values()))
        window = app
        while window.get_parent() is not None and window.get_role() != Atspi.Role.FRAME:
            window = window.get_parent()
        output = find_output(window)
        check(output is not None, "the output box never appeared on the accessibility bus")
        if output is not None:
            check_output_box(output, window)
        print(f"{len(failures)} failures" if failures else "all checks passed")
        return 1 if failures else 0
    finally:
        proc.terminate()
        proc.wait(timeout=10)


sys.exit(main())
