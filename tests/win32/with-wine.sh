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
#
# Wine sees one font set of the prefix's own, whatever fonts the machine has
# installed: its own (fonts-wine, which it loads itself, Tahoma among them)
# and DejaVu from fonts-dejavu-core, the only fonts that the prefix's
# fontconfig configuration (PREFIX/fonts/fonts.conf, with its own cache)
# lists; the prefix's font substitutes draw the faces that programs ask for
# by name in those. Another font can change what is drawn, and some kill
# Wine's text shaping (see the notes on Wine in CONTRIBUTING.md).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 what=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
fonts=$prefix/fonts
export FONTCONFIG_FILE=$fonts/fonts.conf
dejavu=/usr/share/fonts/truetype/dejavu
font_files=(DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf
    DejaVuSerif.ttf DejaVuSerif-Bold.ttf)
# Pairs: a face asked for by name, and the face of the set that draws it.
substitutes=("MS Shell Dlg" Tahoma "MS Shell Dlg 2" Tahoma
    Arial "DejaVu Sans" Helvetica "DejaVu Sans" "Microsoft Sans Serif" "DejaVu Sans"
    "Segoe UI" "DejaVu Sans" Verdana "DejaVu Sans"
    "Courier New" "DejaVu Sans Mono" "Lucida Console" "DejaVu Sans Mono" Consolas "DejaVu Sans Mono"
    "Times New Roman" "DejaVu Serif" Times "DejaVu Serif")

# The fontconfig configuration: one folder of links to the set's files.
make_font_set() {
    local file
    mkdir -p "$fonts/files"
    for file in "${font_files[@]}"; do
        if [[ ! -f $dejavu/$file ]]; then
            echo "with-wine: $dejavu/$file is missing (fonts-dejavu-core)" >&2
            exit 1
        fi
        ln -s "$dejavu/$file" "$fonts/files/$file"
    done
    printf '%s\n' '<?xml version="1.0"?>' \
        '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' \
        "<fontconfig><dir>$fonts/files</dir><cachedir>$fonts/cache</cachedir></fontconfig>" \
        >"$FONTCONFIG_FILE"
}

# The font substitutes, as a registry file.
substitutes_file() {
    local i key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n' "$key"
    for ((i = 0; i < ${#substitutes[@]}; i += 2)); do
        printf '"%s"="%s"\r\n' "${substitutes[i]}" "${substitutes[i + 1]}"
    done
}

case $what in
init)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    make_font_set
    substitutes_file >"$fonts/substitutes.reg"
    # shellcheck disable=SC2016 # expanded by the inner shell
    "$here/../with-xvfb.sh" bash -c 'wineboot -i && wineserver -w &&
        wine regedit /S "$(winepath -w "$1" 2>/dev/null)" && wineserver -w' - "$fonts/substitutes.reg"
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
    if [[ ! -f $FONTCONFIG_FILE ]]; then
        echo "with-wine: $prefix has no font set of its own; make it with init" >&2
        exit 1
    fi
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
