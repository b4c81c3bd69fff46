"""What the window must show, as tests/expected.h writes it out for the tests
of every front end: the build writes that header's values into a JSON file
(tests/expected_json.cpp), and HEADWRIGHT_EXPECTED names that file."""

import json
import os
import sys

_path = os.environ.get("HEADWRIGHT_EXPECTED")
if not _path:
    sys.exit("FAIL: HEADWRIGHT_EXPECTED does not name the expected.json that the build writes "
             "(build-test/tests/expected.json); ctest sets it")
with open(_path, encoding="utf-8") as _file:
    VALUES = json.load(_file)

CAPTION = VALUES["caption"]
ABOUT_TITLE, ABOUT_TEXT = VALUES["aboutTitle"], VALUES["aboutText"]
HELP_TITLE, HELP_TEXT = VALUES["helpTitle"], VALUES["helpText"]
START_BLOCK, SPACE_BLOCK = VALUES["startBlock"], VALUES["spaceBlock"]
# What Tags and Clear tell screen readers they did.
TAGS_NOTICE, CLEAR_NOTICE = VALUES["tagsNotice"], VALUES["clearNotice"]
# Each control by its name (Text1 ... Command2), with its text, accessible
# name and description; and every control in tab order.
CONTROLS = VALUES["controls"]
CONTROL = {c["name"]: c for c in CONTROLS}
# The menu bar's menus, each with its caption, access key and items.
MENUS = VALUES["menus"]
