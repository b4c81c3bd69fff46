#!/bin/bash
# The program's icon, in the icon file and as headwright.exe carries it: first
# the 32 x 32, 16-colour image, then 16, 20, 24, 40, 48, 64 and 256 pixels in
# full colour (the sizes Windows asks for at 100 % to 200 % and in Explorer),
# each readable at its size and each showing the artwork: near the committed
# 256-pixel artwork scaled to its size (a blank, plain or other picture is far
# from it).
#   icon_test.sh HEADWRIGHT.ICO HEADWRIGHT.EXE
set -uo pipefail
ico=$1 exe=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/../checks.sh"

first='--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16'
full_colour=(16 20 24 40 48 64 256)
artwork=$(dirname "$ico")/icons/headwright-256.png
# The root-mean-square difference, from 0 to 1, between an image and the
# artwork scaled to its size: 0.03 to 0.10 for the images drawn for their size
# (the smallest, hinted to the pixel, differ most), 0.24 and more for a plain
# or empty one.
most_difference=0.15

shows_artwork() { # shows_artwork PNG SIZE
    local difference
    difference=$(compare -metric RMSE "$1" \( "$artwork" -resize "$2x$2" \) null: 2>&1 |
        sed -n 's/.*(\(.*\)).*/\1/p')
    echo "  the $2 x $2 image differs from the artwork by ${difference:-?}"
    awk -v d="${difference:-1}" -v most="$most_difference" 'BEGIN { exit !(d < most) }'
}

first_png() { # first_png FOLDER: the first PNG in FOLDER, or nothing
    local found=("$1"/*.png)
    [[ -e ${found[0]} ]] && echo "${found[0]}"
    return 0
}

check_icon() { # check_icon WHAT FILE
    local what=$1 file=$2 listed size
    listed=$(icotool -l "$file" 2>&1)
    printf '%s:\n%s\n' "$what" "$listed"
    check "$what: icotool reads it" icotool -l "$file"
    check "$what: the 32 x 32 16-colour image comes first" test "$(head -n 1 <<<"$listed")" = "$first"
    check "$what: ${#full_colour[@]} more images, $((${#full_colour[@]} + 1)) in all" \
        test "$(wc -l <<<"$listed")" = $((${#full_colour[@]} + 1))
    for size in "${full_colour[@]}"; do
        line=$(grep -x -- "--icon --index=[0-9]* --width=$size --height=$size --bit-depth=32 --palette-size=0" \
            <<<"$listed")
        check "$what: a $size x $size image in full colour" test -n "$line"
        index=$(sed -n 's/^--icon --index=\([0-9]*\) .*/\1/p' <<<"$line")
        rm -rf "$dir/out" && mkdir "$dir/out"
        check "$what: the $size x $size image reads back at its size" bash -c \
            "icotool -x -i '${index:-0}' -o '$dir/out' '$file' && file '$dir/out'/*.png | grep -q ' $size x $size,'"
        check "$what: the $size x $size image shows the artwork" \
            shows_artwork "$(first_png "$dir/out")" "$size"
    done
    rm -rf "$dir/out" && mkdir "$dir/out"
    icotool -x -i 1 -o "$dir/out" "$file" 2>/dev/null
    check "$what: the 32 x 32 16-colour image shows the artwork" \
        shows_artwork "$(first_png "$dir/out")" 32
}

check_icon "the icon file" "$ico"
check "headwright.exe carries an icon" wrestool -x -t 14 -n 1 -o "$dir/exe.ico" "$exe"
check_icon "headwright.exe's icon" "$dir/exe.ico"
report
