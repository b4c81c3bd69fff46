#!/bin/bash
# Runs a Windows program under Wine, on an X server of its own, in the test
# run's own Wine prefix, at a given DPI.
#   with-wine.sh PREFIX init                 makes the prefix afresh
#   with-wine.sh PREFIX remove               removes it
#   with-wine.sh PREFIX run DPI PROGRAM.exe [ARG...]
#   with-wine.sh PREFIX shell DPI COMMAND [ARG...]   a Linux command that runs Wine itself
# Arguments of a Windows program that name existing files are handed over as
# Windows paths.
# Nothing outside PREFIX is written: Wine's menu builder, its .NET and HTML
# engines are off.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 what=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

case $what in
init)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    "$here/../with-xvfb.sh" bash -c 'wineboot -i && wineserver -w'
    echo "a fresh Wine prefix in $prefix"
    ;;
remove)
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    echo "removed $prefix"
    ;;
run | shell)
    dpi=$1
    shift
    args=()
    if [[ $what == run ]]; then
        args=(wine)
        for arg in "$@"; do
            if [[ -e $arg ]]; then
                args+=("$(winepath -w "$arg" 2>/dev/null)")
            else
                args+=("$arg")
            fi
        done
    else
        args=("$@")
    fi
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    # The DPI is read when Wine's server starts, so it must start anew.
    wineserver -k 2>/dev/null || true
    wineserver -w
    status=0
    "$here/../with-xvfb.sh" "${args[@]}" || status=$?
    wineserver -k 2>/dev/null || true
    exit "$status"
    ;;
*)
    echo "usage: with-wine.sh PREFIX init|remove|run ..." >&2
    exit 2
    ;;
esac
