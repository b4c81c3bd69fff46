# Shared set-up for run.sh, test.sh, bench.sh and docs/screenshot.sh: installs
# the Debian packages that are missing, then configures and builds. Sourced,
# not run.

HEADWRIGHT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
HEADWRIGHT_BUILD=$HEADWRIGHT_ROOT/build

# What building and running the program needs.
HEADWRIGHT_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins fonts-dejavu-core)
# What the test suite needs on top: GoogleTest, an X server, the tools that
# check the version record, the desktop files and the Debian package, and
# clang with its sanitizers, libFuzzer, clang-format and clang-tidy.
HEADWRIGHT_TEST_PACKAGES=(libgtest-dev xvfb x11-utils binutils-mingw-w64-x86-64
    desktop-file-utils appstream dpkg-dev file
    clang libclang-rt-14-dev clang-format clang-tidy)
# What the benchmarks need on top.
HEADWRIGHT_BENCH_PACKAGES=(libbenchmark-dev libx11-dev xvfb valgrind)

# Installs whichever of the named packages are not installed yet, without
# questions; as root directly, otherwise through sudo. Does nothing when all
# are there.
headwright_install() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$pkg")
        fi
    done
    ((${#missing[@]})) || return 0

    local as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "setup: need root or sudo to install: ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures a build preset's folder once (release: build/, sanitize:
# build-sanitize/, bench: build-bench/), then builds whatever changed.
headwright_build() {
    local preset=${1:-release} dir
    case $preset in
    release) dir=build ;;
    *) dir=build-$preset ;;
    esac
    (
        cd "$HEADWRIGHT_ROOT"
        if [[ ! -f $dir/CMakeCache.txt ]]; then
            cmake --preset "$preset"
        fi
        cmake --build --preset "$preset"
    )
}
