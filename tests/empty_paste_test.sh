#!/bin/bash
# Pastes an empty clipboard and an empty selection into the running program's
# output box, driven from outside on an X server of its own as a user would:
# a short-lived xclip owns the clipboard (or the selection) and then goes, so
# that nothing owns it; then Ctrl+V (or a middle click) in the output box. The
# program must stay alive and the box must still hold its text, read back by
# copying it out. Usage: with-xvfb.sh empty_paste_test.sh HEADWRIGHT
set -uo pipefail
source "$(dirname "$0")/checks.sh"
program=$1

# The output box's text at start, and where it is in the client area.
hint='Cut & paste tags from this box.'
box_x=150 box_y=$((144 + 30)) client_height=213

run() { # run clipboard|primary
    local selection=$1 pid wid top out HEIGHT
    "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        [[ -n $wid ]] && break
        sleep 0.1
    done
    [[ -n $wid ]] || { echo "no window"; kill "$pid"; return 1; }
    sleep 0.5
    # Sets HEIGHT, the window's height, among others.
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # The menu bar sits above the client area.
    top=$((HEIGHT - client_height))

    # Owned for a moment by another program, which then ends.
    printf 'gone' | xclip -quiet -selection "$selection" -in >/dev/null 2>&1 &
    local owner=$!
    for _ in $(seq 50); do
        [[ $(xclip -out -selection "$selection" 2>/dev/null) == gone ]] && break
        sleep 0.1
    done
    kill "$owner"
    wait "$owner" 2>/dev/null

    xdotool mousemove --window "$wid" "$box_x" $((top + box_y)) click 1
    sleep 0.3
    if [[ $selection == clipboard ]]; then
        xdotool key --window "$wid" ctrl+v
    else
        xdotool click 2
    fi
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the program ended (status $?)"
        return 1
    fi
    xdotool key --window "$wid" ctrl+a ctrl+c
    sleep 0.5
    out=$(timeout 10 xclip -out -selection clipboard 2>&1)
    kill "$pid"
    wait "$pid" 2>/dev/null
    [[ $out == "$hint" ]] || { echo "the box holds: $out"; return 1; }
}

check "Ctrl+V with nothing owning the clipboard" run clipboard
check "a middle click with nothing owning the selection" run primary
report
