#!/bin/bash
# Lint checks over the project's own sources.
#   lint.sh format SOURCE_DIR BUILD_DIR   clang-format finds nothing to change
#   lint.sh shell SOURCE_DIR BUILD_DIR    shellcheck finds nothing in the shell scripts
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
tidy)
    # The Windows sources are held to the Windows build's own warnings.
    mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' | grep -v -e '^bench/' -e 'win32')
    # A unit whose exact input (preprocessed text, command, configuration,
    # tool versions) was found clean before is not checked again.
    cache=${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/headwright/clang-tidy
    "$src/tests/tidy_cached.py" "$src" "$build" "$cache" "$(nproc)" "${units[@]/#/$src/}"
    ;;
*)
    echo "usage: lint.sh format|shell|tidy SOURCE_DIR BUILD_DIR" >&2
    exit 2
    ;;
esac
