#!/bin/bash
# Lint checks over the project's own sources.
#   lint.sh format SOURCE_DIR BUILD_DIR   clang-format finds nothing to change
#   lint.sh shell SOURCE_DIR BUILD_DIR    shellcheck finds nothing in the shell scripts
#   lint.sh names SOURCE_DIR BUILD_DIR    every test a comment, guide or registry names
#                                         (the class and function, or a Windows
#                                         check as drive::Function) is in the suite,
#                                         and each workaround folder's registry names
#                                         its files exactly
#   lint.sh tidy SOURCE_DIR BUILD_DIR     clang-tidy, with the committed .clang-tidy, finds nothing
#                                         (each unit's clean result is kept in
#                                         ~/.cache/headwright/clang-tidy)
set -euo pipefail
what=$1 src=$2 build=$3
cd "$src"
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null ||
    find headblock window resources app tests bench -name '*.cpp' -o -name '*.h')
case $what in
format)
    clang-format --dry-run --Werror "${files[@]}"
    echo "clang-format: ${#files[@]} files clean"
    ;;
shell)
    # Every bash script of the tree (the *.sh files and .ci/run); a sourced
    # file names its shell itself, and -x follows what a script sources.
    mapfile -t scripts < <({
        git ls-files --cached --others --exclude-standard '*.sh' 2>/dev/null
        [[ -f .ci/run ]] && echo .ci/run
    } | sort -u)
    shellcheck -x "${scripts[@]}"
    echo "shellcheck: ${#scripts[@]} scripts clean"
    ;;
names)
    # The workaround folders: each one's CMakeLists.txt opens with the
    # registry of its files, an entry a line starting "#   NAME.*" (a .h and
    # its .cpp) or "#   NAME.h". Every source file of the folder must be in
    # it, and every entry must name a file there.
    workarounds=(window/qt/screenreader window/qt/toolkit window/win32/screenreader
        window/win32/controls)
    registries=("${workarounds[@]/%//CMakeLists.txt}")
    missing=0
    for folder in "${workarounds[@]}"; do
        mapfile -t entries < <(sed -nE 's/^#   ([A-Za-z0-9_]+\.(\*|h|cpp))( .*)?$/\1/p' \
            "$folder/CMakeLists.txt")
        mapfile -t held < <(printf '%s\n' "${files[@]}" | grep -E "^$folder/[^/]+$" |
            sed "s|^$folder/||")
        # Looked up in tables, not through grep -q, which would end the
        # pipeline early and fail it under pipefail.
        unset listed present
        declare -A listed=() present=()
        for entry in "${entries[@]}"; do listed[$entry]=1; done
        for file in "${held[@]}"; do present[$file]=1; done
        for file in "${held[@]}"; do
            if [[ -z ${listed[$file]:-} && -z ${listed[${file%.*}.*]:-} ]]; then
                echo "not in $folder/CMakeLists.txt's registry: $file"
                missing=$((missing + 1))
            fi
        done
        for entry in "${entries[@]}"; do
            stem=${entry%.\*}
            if [[ -z ${present[$entry]:-} && ($entry != *.\* ||
                -z ${present[$stem.h]:-}${present[$stem.cpp]:-}) ]]; then
                echo "in $folder/CMakeLists.txt's registry but not in the folder: $entry"
                missing=$((missing + 1))
            fi
        done
    done
    # A workaround's comment or registry entry says which test shows its
    # fault; a test renamed or removed must not leave the comment naming it.
    mapfile -t named < <(grep -ohE '\b[A-Z][A-Za-z0-9]+Test::[A-Za-z_][A-Za-z0-9_]*' \
        "${files[@]}" "${registries[@]}" CONTRIBUTING.md README.md | grep -v '^QTest::' | sort -u)
    mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep '^tests/')
    for name in "${named[@]}"; do
        class=${name%%::*} function=${name#*::}
        mapfile -t defining < <(grep -lE "^class $class\b" "${sources[@]}")
        if ((${#defining[@]} == 0)) || ! grep -qE "^ *void $function\(" "${defining[@]}"; then
            echo "named but not in the suite: $name, in" \
                "$(grep -lF "$name" "${files[@]}" "${registries[@]}" CONTRIBUTING.md README.md |
                    paste -sd ' ')"
            missing=$((missing + 1))
        fi
    done
    # The Windows driver test's checks, named as drive::Function.
    mapfile -t checks < <(grep -ohE '\bdrive::[A-Z][A-Za-z0-9_]*' \
        "${files[@]}" CONTRIBUTING.md README.md | sort -u)
    for name in "${checks[@]}"; do
        if ! grep -qE "^void ${name#drive::}\(" tests/win32/*.cpp; then
            echo "named but not in the suite: $name, in" \
                "$(grep -lF "$name" "${files[@]}" CONTRIBUTING.md README.md | paste -sd ' ')"
            missing=$((missing + 1))
        fi
    done
    ((missing == 0)) || exit 1
    echo "names: the ${#named[@]} tests and ${#checks[@]} Windows checks named in comments," \
        "guides and registries are all in the suite, and the registries of" \
        "${workarounds[*]} name their files"
    ;;
tidy)
    # The Windows sources are held to the Windows build's own warnings.
    mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' | grep -v -e '^bench/' -e 'win32')
    # A unit whose exact input (preprocessed text, command, configuration,
    # tool versions) was found clean before is not checked again.
    cache=${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/headwright/clang-tidy
    "$src/tests/tidy_cached.py" "$src" "$build" "$cache" "$(nproc)" "${units[@]/#/$src/}"
    ;;
*)
    echo "usage: lint.sh format|shell|names|tidy SOURCE_DIR BUILD_DIR" >&2
    exit 2
    ;;
esac
