#!/bin/bash
# A drop from a source that never gives its text, or gives only which formats
# it has, onto a single-line box (Title) and onto the output box of the
# running program, on an X server of its own. The source is a small X client
# of the test's own (silent_drop_source); each question it leaves unanswered
# costs the toolkit's fixed wait of 5 s. The program must read the text once
# (the toolkit asks once under each name the source offers it by, here two),
# end the drop, still answer keys, and leave the box as it was, read back by
# copying it out before and after. The bounds only catch a hang. A source
# that gives a small text, as another program's does, has it inserted into
# the box where it is dropped, and nothing else changes.
# Usage: with-xvfb.sh silent_drop_test.sh HEADWRIGHT SILENT_DROP_SOURCE
set -uo pipefail
source "$(dirname "$0")/checks.sh"
program=$1 source=$2

# The client area's height, below the menu bar.
client_height=213

copied() { # copied WINDOW X Y: what the box at X Y holds
    xdotool mousemove --window "$1" "$2" "$3" click 1
    xdotool key --window "$1" ctrl+a ctrl+c
    sleep 0.5
    timeout 10 xclip -out -selection clipboard 2>&1
}

run() { # run title|output silent|targets|text
    local box=$1 mode=$2 pid wid top x y out before questions
    "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        [[ -n $wid ]] && break
        sleep 0.1
    done
    [[ -n $wid ]] || { echo "no window"; kill "$pid"; return 1; }
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    top=$((HEIGHT - client_height))
    if [[ $box == title ]]; then
        x=248 y=$((top + 36))
        xdotool mousemove --window "$wid" "$x" "$y" click 1
        xdotool type --window "$wid" typed
    else
        x=150 y=$((top + 174))
    fi
    before=$(copied "$wid" "$x" "$y")
    sleep 0.3
    local args=($((X + x)) $((Y + y)))
    [[ $mode == targets ]] && args+=(targets)
    [[ $mode == text ]] && args+=(text dropped)
    out=$(timeout 150 "$source" "${args[@]}")
    local status=$?
    echo "$box, $mode: $(tr -s '[:space:]' ' ' <<<"$out")"
    ((status == 0)) || { kill "$pid"; return 1; }
    # Each name at most once: a second read would ask again.
    questions=$(grep -c '^asked' <<<"$out")
    names=$(grep '^asked' <<<"$out" | sort -u | wc -l)
    if [[ $mode != text ]]; then
        ((questions <= 2 && names == questions)) ||
            { kill "$pid"; echo "asked $questions times"; return 1; }
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended"
        return 1
    fi
    out=$(copied "$wid" "$x" "$y")
    kill "$pid"
    wait "$pid" 2>/dev/null
    if [[ $mode == text ]]; then
        [[ $out == *dropped* && ${out/dropped/} == "$before" ]] ||
            { echo "the box holds: $out"; return 1; }
    else
        [[ $out == "$before" ]] || { echo "the box holds: $out"; return 1; }
    fi
}

for box in title output; do
    for mode in silent targets text; do
        check "a drop onto the $box box from a $mode source" run "$box" "$mode"
    done
done
report
