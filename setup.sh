# Shared set-up for run.sh, test.sh, bench.sh, package.sh and
# docs/screenshot.sh: installs the Debian packages that are missing, then
# configures and builds, one short line per step. The full apt, CMake,
# compiler and test output goes to a log under build/logs/; when a step fails,
# its name and the end of the log are printed and the calling script stops
# with a non-zero status. Sourced, not run.
# shellcheck shell=bash

set -o pipefail
HEADWRIGHT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
HEADWRIGHT_BUILD=$HEADWRIGHT_ROOT/build

# What building and running the program needs. The Wayland platform plugin is
# there for desktops that offer no X11 display at all.
HEADWRIGHT_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins qt6-wayland
    fonts-dejavu-core)
# What the test suite needs on top: GoogleTest, an X server, a headless Wayland
# compositor with XWayland, the tools that check the version record, the
# desktop files and the Debian package (lintian among them), diffoscope to
# show where two builds differ, shellcheck for the scripts, and clang with its
# sanitizers, libFuzzer, clang-format and clang-tidy (and llvm, for
# llvm-symbolizer, which names the functions in the sanitizers' reports); xclip and xdotool own the clipboard and drive the
# window from outside; Xlib and XTest for the monkey; ccache keeps what the
# suite's builds compiled, for the next run. The sanitizer runtime
# exists only under a name with LLVM's version in it: the % in
# libclang-rt-%-dev becomes the version of the release's own clang.
HEADWRIGHT_TEST_PACKAGES=(libgtest-dev xvfb x11-utils weston xwayland binutils-mingw-w64-x86-64
    desktop-file-utils appstream dpkg-dev file lintian
    clang libclang-rt-%-dev llvm clang-format clang-tidy shellcheck diffoscope-minimal
    xclip xdotool libx11-dev libxtst-dev ccache)
# The screen-reader lane: Orca, speaking through speech-dispatcher and
# espeak-ng into libao, a window manager, the X keyboard, the accessibility
# bus with its Python bindings, and a D-Bus session of its own.
HEADWRIGHT_TEST_PACKAGES+=(orca speech-dispatcher speech-dispatcher-espeak-ng
    speech-dispatcher-audio-plugins espeak-ng libao4 openbox python3-pyatspi
    gir1.2-atspi-2.0 at-spi2-core dbus-daemon procps)
# What the Windows program, its installer and its tests need: MinGW-w64,
# ImageMagick (which turns the background into a bitmap), wixl for the
# installer (msitools and faketime finish it and make it the same each time),
# Wine to run it all, and icoutils to read the icon back.
HEADWRIGHT_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    imagemagick wixl msitools faketime wine wine64 fonts-wine xvfb icoutils)
# What ./package.sh needs on top of the program's: the tools that make the
# Debian package, and the Windows program and its installer without Wine.
HEADWRIGHT_PACKAGE_PACKAGES=(dpkg-dev file git g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 imagemagick wixl msitools faketime)
# What the benchmarks need on top.
HEADWRIGHT_BENCH_PACKAGES=(libx11-dev xvfb valgrind)

# Every package that one of the lists above names, one a line.
headwright_all_packages() {
    printf '%s\n' "${HEADWRIGHT_PACKAGES[@]}" "${HEADWRIGHT_TEST_PACKAGES[@]}" \
        "${HEADWRIGHT_WINDOWS_PACKAGES[@]}" "${HEADWRIGHT_PACKAGE_PACKAGES[@]}" \
        "${HEADWRIGHT_BENCH_PACKAGES[@]}" | sort -u
}

# Starts the log of one script: build/logs/NAME.log, new each time.
headwright_log_start() {
    mkdir -p "$HEADWRIGHT_BUILD/logs"
    HEADWRIGHT_LOG=$HEADWRIGHT_BUILD/logs/$1.log
    : >"$HEADWRIGHT_LOG"
    echo "$1: full output in ${HEADWRIGHT_LOG#"$HEADWRIGHT_ROOT"/}"
}

# Says that STEP failed, shows the end of the log and exits.
headwright_fail() {
    echo "failed: $1; the end of ${HEADWRIGHT_LOG#"$HEADWRIGHT_ROOT"/}:" >&2
    tail -n 25 "$HEADWRIGHT_LOG" | sed 's/^/    /' >&2
    exit 1
}

# Runs COMMAND... with its output in the log; on failure, stops with STEP.
#   headwright_step STEP COMMAND...
headwright_step() {
    local step=$1
    shift
    printf '\n== %s: %s\n' "$step" "$*" >>"$HEADWRIGHT_LOG"
    "$@" >>"$HEADWRIGHT_LOG" 2>&1 || headwright_fail "$step"
}

# The major version of the clang that the release's generic clang package
# stands for (14 on Debian 12, 19 on Debian 13): the installed one's, else
# the one apt would install. Prints nothing when apt knows no clang yet.
headwright_clang_version() {
    local depends
    if dpkg-query -W -f='${Status}\n' clang 2>/dev/null | grep -q '^install ok installed$'; then
        depends=$(dpkg-query -W -f='${Depends}' clang)
    else
        depends=$(apt-cache show --no-all-versions clang 2>/dev/null | sed -n 's/^Depends: //p')
    fi
    grep -o -m 1 '^clang-[0-9]\+' <<<"$depends" | cut -d- -f2 || true
}

# Installs whichever of the named packages are not installed yet, without
# questions; as root directly, otherwise through sudo. Says nothing more than
# a count when all are there. A % in a name stands for clang's version.
headwright_install() {
    local missing=() pkg wanted=() seen=" " clang_version=""
    if [[ " $* " == *%* ]]; then
        clang_version=$(headwright_clang_version)
        if [[ -z $clang_version ]]; then
            headwright_log_step_root "updating the package lists" apt-get update -q
            clang_version=$(headwright_clang_version)
        fi
        [[ -n $clang_version ]] || headwright_fail "finding which clang the release offers"
    fi
    for pkg in "$@"; do
        pkg=${pkg//%/$clang_version}
        [[ $seen == *" $pkg "* ]] && continue
        seen+="$pkg "
        wanted+=("$pkg")
    done
    set -- "${wanted[@]}"
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$pkg")
        fi
    done
    if ((${#missing[@]} == 0)); then
        echo "packages: all $# in place"
        return 0
    fi

    echo "packages: installing ${#missing[@]} of $#: ${missing[*]}"
    headwright_log_step_root "updating the package lists" apt-get update -q
    headwright_log_step_root "installing packages" \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Runs COMMAND... as root (directly, or through sudo) without questions, its
# output in the log; on failure, stops with STEP.
#   headwright_log_step_root STEP COMMAND...
headwright_log_step_root() {
    local step=$1 as_root=()
    shift
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "failed: need root or sudo for: $step" >&2
            exit 1
        fi
        as_root=(sudo)
        # Asks for the password, if sudo wants one, before the output goes to the log.
        sudo -v || headwright_fail "asking sudo for root"
    fi
    headwright_step "$step" "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@"
}

# The folder a build preset builds in.
headwright_build_dir() {
    case $1 in
    release) echo "$HEADWRIGHT_BUILD" ;;
    *) echo "$HEADWRIGHT_ROOT/build-$1" ;;
    esac
}

# Shows the build tool's "[done/all]" progress on one line of a terminal, and
# writes the number of steps it saw (empty for none) into FILE.
#   headwright_progress PRESET FILE
headwright_progress() {
    local line last="" tty=0
    [[ -t 1 ]] && tty=1
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$HEADWRIGHT_LOG"
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            last=${BASH_REMATCH[2]}
            ((tty)) && printf '\r%s: building [%s]' "$1" "${BASH_REMATCH[0]:1:-1}"
        fi
    done
    ((tty)) && [[ -n $last ]] && printf '\r\033[K'
    printf '%s' "$last" >"$2"
}

# The value of the setting NAME in a build folder's cache (empty if unset).
#   headwright_setting DIR NAME
headwright_setting() {
    [[ -f $1/CMakeCache.txt ]] && sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | head -n 1
}

# Configures a build preset's folder once (again when a SETTING given differs
# from what its cache holds), then builds whatever changed. Says "built" only
# once the build succeeded; a failed one is named as failed.
#   headwright_build PRESET [TARGET [-DNAME=VALUE...]]
headwright_build() {
    local preset=$1 target=${2:-} dir setting name configure=0
    shift $(($# < 2 ? $# : 2))
    dir=$(headwright_build_dir "$preset")
    [[ -f $dir/CMakeCache.txt ]] || configure=1
    for setting in "$@"; do
        name=${setting#-D}
        name=${name%%=*}
        [[ $(headwright_setting "$dir" "$name") == "${setting#*=}" ]] || configure=1
    done
    if ((configure)); then
        echo "$preset: configuring"
        headwright_step "configuring $preset" cmake --preset "$preset" -S "$HEADWRIGHT_ROOT" "$@"
    fi
    local args=(--build --preset "$preset")
    [[ -n $target ]] && args+=(--target "$target")
    printf '\n== building %s\n' "$preset" >>"$HEADWRIGHT_LOG"
    local status=0 steps_file steps
    steps_file=$(mktemp)
    (cd "$HEADWRIGHT_ROOT" && cmake "${args[@]}" 2>&1) |
        headwright_progress "$preset" "$steps_file" || status=$?
    steps=$(<"$steps_file")
    rm -f "$steps_file"
    ((status == 0)) || headwright_fail "building $preset"
    if [[ -n $steps ]]; then
        echo "$preset: built, $steps steps"
    else
        echo "$preset: up to date"
    fi
}

# Runs a test preset's whole suite through CTest. Shows CTest's own closing
# lines (and, on a failure, which tests failed and the end of the log).
headwright_test() {
    local preset=$1
    shift
    echo "$preset: testing"
    printf '\n== testing %s\n' "$preset" >>"$HEADWRIGHT_LOG"
    local out status=0
    out=$(mktemp)
    (cd "$HEADWRIGHT_ROOT" && ctest --preset "$preset" "$@") >"$out" 2>&1 || status=$?
    cat "$out" >>"$HEADWRIGHT_LOG"
    sed -n -e '/tests passed, .* failed out of/p' -e '/^The following tests FAILED/,$p' "$out"
    rm -f "$out"
    ((status == 0)) || headwright_fail "testing $preset"
}
