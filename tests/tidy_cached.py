#!/usr/bin/env python3
"""Runs clang-tidy over translation units, skipping each unit whose exact
input was already found clean.

A unit's input is everything clang-tidy's answer depends on: its preprocessed
text (every header it includes, as this compiler sees it), its compile
command, the checks' configuration, clang-tidy's own arguments and the
clang-tidy and clang versions.
The source and build folders are written as placeholders in all of these, so
that a clean clone elsewhere finds the same input. A unit found clean leaves
an empty file named by the digest of its input in the cache folder; a unit
with findings leaves nothing, so it is checked again on every run. Entries
unused for 60 days are removed. On clang-tidy 19 alone, clang-tidy is also
given the configuration's header filter on its command line (the workaround
below, with the versions and the test).

  tidy_cached.py SOURCE_DIR BUILD_DIR CACHE_DIR JOBS UNIT...

Writes clang-tidy's output to BUILD_DIR/clang-tidy.log; exits 1 when any
unit has findings (or cannot be checked), after printing them.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
import typing

KEEP_SECONDS = 60 * 24 * 3600


def tool_version(*command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=False).stdout
    except OSError:
        return ""


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_command(args, source):
    """The unit's compile command, as clang++ writing its preprocessed text."""
    out = ["clang++"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg == source:
            continue
        out.append(arg)
    return out + ["-E", "-Wno-unknown-warning-option", "-Wno-unused-command-line-argument", source]


def read_or_none(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


# ---------------------------------------------------------------------------
# Workaround: clang-tidy 19 drops every finding in a header.
#
# Has the fault: clang-tidy 19 (seen in 19.1.7, Debian 13's). It reads the
# configuration's HeaderFilterRegex but reports nothing from headers unless
# the filter is also given on its command line. Not seen in Debian 12's 14.
# The test that shows it: the lint.tidy_cache lane's "a finding in its header
# is found, though the unit is unchanged", on Debian 13
# (tests/debian13/run.sh ./test.sh test lint.tidy_cache).
# Active only for those versions: others get no argument from here.
TIDY_VERSIONS_DROPPING_HEADER_FINDINGS = (19,)


def tidy_major_version(version_text):
    """clang-tidy's major version from its --version text, or None."""
    found = re.search(r"LLVM version (\d+)", version_text)
    return int(found.group(1)) if found else None


def header_filter_workaround(config, tidy_version):
    """The configuration's HeaderFilterRegex as a --header-filter argument,
    for the clang-tidy versions above alone; no arguments for any other."""
    if tidy_major_version(tidy_version) not in TIDY_VERSIONS_DROPPING_HEADER_FINDINGS:
        return []
    pattern = re.search(r"^HeaderFilterRegex:\s*'(.*)'\s*$", config or "", re.M)
    return ["--header-filter=" + pattern.group(1)] if pattern else []
# ---------------------------------------------------------------------------


class Result(typing.NamedTuple):
    unit: str
    clean: bool
    cached: bool  # found clean before, with the same input
    output: str


class Units:
    def __init__(self, source_dir, build_dir, cache_dir, tidy_version, tidy_arguments):
        """TIDY_ARGUMENTS are given to clang-tidy and are part of each unit's
        input."""
        self.source_dir = os.path.realpath(source_dir)
        self.build_dir = os.path.realpath(build_dir)
        self.cache_dir = cache_dir
        with open(os.path.join(self.build_dir, "compile_commands.json"), encoding="utf-8") as f:
            self.entries = {os.path.realpath(e["file"]): e for e in json.load(f)}
        tidy_config = read_or_none(os.path.join(self.source_dir, ".clang-tidy"))
        format_config = read_or_none(os.path.join(self.source_dir, ".clang-format"))
        self.tidy_arguments = tidy_arguments
        self.common = "\n".join([
            tidy_version, tool_version("clang++", "--version"), " ".join(self.tidy_arguments),
            f".clang-tidy\n{tidy_config}", f".clang-format\n{format_config}"])

    def placeholders(self, text):
        # The build folder lies inside the source folder: replace it first.
        return text.replace(self.build_dir, "@BUILD@").replace(self.source_dir, "@SOURCE@")

    def digest(self, unit):
        """The digest of the unit's input, or None when it cannot be read."""
        entry = self.entries.get(os.path.realpath(unit))
        if entry is None:
            return None
        args = arguments_of(entry)
        run = subprocess.run(preprocess_command(args, entry["file"]), cwd=entry["directory"],
                             capture_output=True, check=False)
        if run.returncode != 0:
            return None
        h = hashlib.sha256()
        for part in (self.common, self.placeholders(shlex.join(args)),
                     self.placeholders(entry["directory"]), self.placeholders(entry["file"])):
            h.update(part.encode())
            h.update(b"\0")
        h.update(self.placeholders(run.stdout.decode("utf-8", "surrogateescape")).encode(
            "utf-8", "surrogateescape"))
        return h.hexdigest()

    def check(self, unit):
        """The unit's Result."""
        key = self.digest(unit) if self.cache_dir else None
        marker = os.path.join(self.cache_dir, key) if key else None
        if marker and os.path.exists(marker):
            os.utime(marker)
            return Result(unit, clean=True, cached=True, output="")
        command = ["clang-tidy", "-quiet", "-p", self.build_dir, *self.tidy_arguments, unit]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        output = run.stdout + run.stderr
        clean = run.returncode == 0 and "warning:" not in output and "error:" not in output
        if clean and marker:
            try:
                with open(marker, "w", encoding="utf-8"):
                    pass
            except OSError:
                pass
        return Result(unit, clean=clean, cached=False, output=output)


def forget_old(cache_dir):
    now = time.time()
    for name in os.listdir(cache_dir):
        path = os.path.join(cache_dir, name)
        try:
            if now - os.stat(path).st_mtime > KEEP_SECONDS:
                os.remove(path)
        except OSError:
            pass


def main():
    if len(sys.argv) < 5:
        print("usage: tidy_cached.py SOURCE_DIR BUILD_DIR CACHE_DIR JOBS UNIT...", file=sys.stderr)
        return 2
    source_dir, build_dir, cache_dir, jobs = sys.argv[1:5]
    units = sys.argv[5:]
    try:
        os.makedirs(cache_dir, exist_ok=True)
        forget_old(cache_dir)
    except OSError:
        cache_dir = ""  # no cache: check every unit
    tidy_version = tool_version("clang-tidy", "--version")
    tidy_config = read_or_none(os.path.join(source_dir, ".clang-tidy"))
    tidy_arguments = header_filter_workaround(tidy_config, tidy_version)
    checker = Units(source_dir, build_dir, cache_dir, tidy_version, tidy_arguments)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, int(jobs))) as pool:
        results = list(pool.map(checker.check, units))
    failed = [r for r in results if not r.clean]
    with open(os.path.join(build_dir, "clang-tidy.log"), "w", encoding="utf-8") as log:
        for r in results:
            state = "clean (unchanged since last found clean)" if r.cached else (
                "clean" if r.clean else "FINDINGS")
            log.write(f"== {r.unit}: {state}\n{r.output}")
    for r in failed:
        print(f"{r.unit}:\n{r.output}" if r.output.strip() else f"{r.unit}: clang-tidy failed")
    if failed:
        return 1
    cached = sum(1 for r in results if r.cached)
    print(f"clang-tidy: {len(results)} files clean ({cached} unchanged since last found clean)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
