#!/bin/bash
# The Debian 13 lane: runs a command (./test.sh unless told otherwise) on a
# clean clone of the committed HEAD inside a Debian 13 system of its own.
#
# The system is made once with debootstrap from this machine's own Debian
# archive (the URI in its apt sources, with the suite names changed to
# trixie), with every package that setup.sh lists installed, and kept in
# $HEADWRIGHT_DEBIAN13_CACHE (default /var/cache/headwright/debian13; its size
# is in CONTRIBUTING.md). It is made again when setup.sh's package lists or the apt sources
# change. Each run mounts /proc, /sys, /dev and fresh /tmp and /dev/shm into
# it.
#
# The lane runs in process and mount namespaces of its own (unshare), whose
# first process is this script: it owns exactly the processes it started and
# the mounts it made, and has nothing to look for. At its end, or on a
# signal, it ends every other process of its namespace and unmounts
# everything, deepest first; should it be killed outright, the kernel ends
# them all with it and the mounts go with the namespace. The mounts are
# private (where the root folder is no mount point, as in a chroot, each is
# made private as it is mounted), so that none reaches another namespace.
#
# Needs root (debootstrap, chroot, mount). Prints one short line per step;
# the rest goes to build/logs/debian13.log (and the inner run's own log is
# copied next to it when it fails).
#
#   tests/debian13/run.sh [COMMAND...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../setup.sh"

suite=trixie
cache=${HEADWRIGHT_DEBIAN13_CACHE:-/var/cache/headwright/debian13}
sources=/etc/apt/sources.list.d/debian.sources
std_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# Runs this script again as the first process of new process and mount
# namespaces, hands a signal on to it, and exits with its status.
run_in_namespaces() {
    local mounts=private
    # Where the root folder is no mount point (in a chroot), its propagation
    # cannot be changed: /proc is then made private and mounted by hand.
    unshare --mount --propagation private true 2>/dev/null || mounts=chroot
    local ns=(unshare --pid --fork --mount --mount-proc --propagation private --kill-child=SIGTERM)
    [[ $mounts == private ]] || ns=(unshare --pid --fork --mount --propagation unchanged --kill-child=SIGTERM)
    HEADWRIGHT_DEBIAN13_NAMESPACE=$mounts "${ns[@]}" "$0" "$@" &
    lane=$!
    local signal
    for signal in INT TERM HUP; do
        # shellcheck disable=SC2064 # the signal's name, now
        trap "kill -$signal \$(cat /proc/$lane/task/$lane/children 2>/dev/null) 2>/dev/null" "$signal"
    done
    local status
    while :; do
        status=0
        wait "$lane" || status=$?
        kill -0 "$lane" 2>/dev/null || break
    done
    exit "$status"
}

# Inside the namespaces: this script must be their first process, or ending
# "every other process" would reach beyond them.
enter_namespaces() {
    if (($$ != 1)); then
        echo "debian13: not the first process of a process namespace of its own" >&2
        exit 1
    fi
    if [[ $HEADWRIGHT_DEBIAN13_NAMESPACE == chroot ]]; then
        if ! mount --make-private /proc || ! mount -t proc proc /proc; then
            echo "debian13: cannot give the lane a /proc of its own" >&2
            exit 1
        fi
    fi
}

# Ends every process of the namespace but this one, politely, then not.
end_other_processes() {
    kill -TERM -1 2>/dev/null || return 0
    for _ in $(seq 20); do
        sleep 0.1
        kill -0 -1 2>/dev/null || return 0
    done
    kill -KILL -1 2>/dev/null || true
    sleep 0.2
}

# Mount points at or below $1, deepest first (later mounts first among equals).
mounts_under() {
    awk -v p="$1" '{ m = $5; gsub(/\\040/, " ", m)
        if (m == p || index(m, p "/") == 1) { d = m; print gsub("/", "/", d), NR, m } }' \
        /proc/self/mountinfo | sort -k1,1nr -k2,2nr | cut -d' ' -f3-
}

# Unmounts everything under $1, deepest first (after the processes that may
# use it have ended).
release_root() {
    local root=$1 pids m _
    for _ in 1 2 3; do
        mapfile -t pids < <(mounts_under "$root")
        ((${#pids[@]})) || return 0
        for m in "${pids[@]}"; do
            umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
        done
    done
    [[ -z $(mounts_under "$root") ]] || echo "debian13: warning: mounts remain under $root" >&2
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    local root
    end_other_processes
    for root in "${mounted_roots[@]}"; do release_root "$root"; done
    [[ -d $cache/root.new ]] && rm -rf --one-file-system "$cache/root.new"
    [[ -n $fresh && -d $fresh ]] && rm -rf --one-file-system "$fresh"
    exit "$status"
}

# Mounts what a running system needs into $1.
mount_root() {
    local root=$1
    mounted_roots+=("$root")
    mount --bind /proc "$root/proc" && mount --make-private "$root/proc"
    mount --bind /sys "$root/sys" && mount --make-private "$root/sys"
    mount --bind /dev "$root/dev" && mount --make-private "$root/dev"
    mount --bind /dev/pts "$root/dev/pts" && mount --make-private "$root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" && mount --make-private "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp" && mount --make-private "$root/tmp"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
}

# Runs COMMAND... inside $1 as root, in the project's clone, with a plain
# environment: what a fresh machine's root shell would have.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH="$std_path" LANG=C.UTF-8 USER=root \
        LOGNAME=root SHELL=/bin/bash CI="${CI:-}" TERM=dumb \
        bash -c 'cd /root/headwright 2>/dev/null || cd /root; exec "$@"' in-root "$@"
}

# Puts a clean clone of the committed HEAD at /root/headwright inside $1.
clone_into() {
    local root=$1
    rm -rf "$root/root/headwright"
    git clone -q --no-hardlinks "$HEADWRIGHT_ROOT" "$root/root/headwright"
    git -C "$root/root/headwright" checkout -q --detach "$(git -C "$HEADWRIGHT_ROOT" rev-parse HEAD)"
}

# Runs COMMAND... inside $1, its output in the log and on the screen; when it
# fails, copies its logs next to the lane's and fails.
#   run_inside ROOT COMMAND...
run_inside() {
    local root=$1 status=0 log out writer
    shift
    printf '\n== running %s inside %s\n' "$*" "$root" >>"$HEADWRIGHT_LOG"
    exec {out}> >(tee -a "$HEADWRIGHT_LOG" | sed -u 's/^/debian13:   /')
    writer=$!
    # In the background, so that a signal to this script is handled at once
    # (bash runs traps only between foreground commands). Its status is the
    # command's, even when something it started still holds its output.
    in_root "$root" "$@" >&"$out" 2>&1 {out}>&- &
    wait $! || status=$?
    exec {out}>&-
    for _ in $(seq 50); do
        kill -0 "$writer" 2>/dev/null || break
        sleep 0.1
    done
    if ((status != 0)); then
        for log in "$root"/root/headwright/build/logs/*.log; do
            [[ -f $log ]] && cp "$log" "$HEADWRIGHT_BUILD/logs/debian13-$(basename "$log")"
        done
        echo "failed: the Debian 13 lane ($* exited with $status); its logs are in build/logs/debian13-*.log" >&2
        return 1
    fi
}

# The lane's functions alone, for the suite's own tests, when sourced.
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

# As the last lane of ./test.sh (no command given): only where the machine
# is not Debian 13 itself (./test.sh itself leaves the lane out when a person
# asks to skip it).
if (($# == 0)); then
    if [[ $(. /etc/os-release && echo "${VERSION_ID:-}") == 13 ]]; then
        echo "debian13: this machine runs Debian 13, so the suite above was the Debian 13 lane"
        exit 0
    fi
fi
# Root through sudo, as the set-up's installs do, when there is sudo.
if ((EUID != 0)) && command -v sudo >/dev/null; then
    exec sudo --preserve-env=CI,HEADWRIGHT_DEBIAN13_CACHE "$0" "$@"
fi
((EUID == 0)) || {
    echo "debian13: needs root (debootstrap, chroot and mounts): run ./test.sh as root," \
        "or skip this lane with HEADWRIGHT_SKIP_DEBIAN13=1" >&2
    exit 1
}
(($# > 0)) || set -- ./test.sh
if [[ -z ${HEADWRIGHT_DEBIAN13_NAMESPACE:-} ]]; then
    run_in_namespaces "$@"
fi
enter_namespaces

headwright_log_start debian13
started=$SECONDS
mounted_roots=()
fresh=""

trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The archive this machine installs Debian from.
archive=$(awk '/^URIs:/ { print $2; exit }' "$sources")
[[ -n $archive ]] || headwright_fail "reading the Debian archive from $sources"
# What the system is made from: the package lists and the apt sources.
key=$(
    cd "$HEADWRIGHT_ROOT"
    bash -c 'source ./setup.sh; headwright_all_packages'
    sed -e "s/bookworm/$suite/g" "$sources"
    echo "$archive $suite"
) || headwright_fail "reading the package lists"
key=$(sha256sum <<<"$key" | cut -d' ' -f1)

mkdir -p "$cache"
exec {lock}>"$cache/lock"
flock -w 3600 "$lock" || headwright_fail "waiting for another run of this lane"

if [[ ! -f $cache/key || $(cat "$cache/key") != "$key" || ! -d $cache/root || ! -f $cache/base.tar ]]; then
    echo "debian13: making the system in $cache (debootstrap $suite from $archive)"
    rm -rf --one-file-system "$cache/root.new" "$cache/base.tar.new" "$cache/key"
    # debootstrap, on a machine that has not made such a system before, and
    # the archive's keys it checks what it downloads against.
    headwright_install debootstrap debian-archive-keyring gpgv
    headwright_step "debootstrap $suite" debootstrap --variant=minbase \
        --include=ca-certificates,git "$suite" "$cache/root.new" "$archive"
    sed -e "s/bookworm/$suite/g" "$sources" >"$cache/root.new/etc/apt/sources.list.d/debian.sources"
    rm -f "$cache/root.new/etc/apt/sources.list"
    mount_root "$cache/root.new"
    clone_into "$cache/root.new"
    headwright_step "upgrading $suite" in_root "$cache/root.new" \
        bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -q'
    # The plain system, for installing the package on a fresh Debian 13.
    headwright_step "keeping the plain system" tar -C "$cache/root.new" --one-file-system \
        --exclude=./root/headwright -cf "$cache/base.tar.new" .
    echo "debian13: installing what setup.sh lists"
    # shellcheck disable=SC2016 # expanded inside the system
    headwright_step "installing packages in $suite" in_root "$cache/root.new" bash -c '
        source ./setup.sh
        headwright_log_start debian13-packages
        mapfile -t packages < <(headwright_all_packages)
        headwright_install "${packages[@]}"'
    in_root "$cache/root.new" apt-get clean >>"$HEADWRIGHT_LOG" 2>&1
    rm -rf "$cache/root.new/root/headwright"
    end_other_processes
    release_root "$cache/root.new"
    mounted_roots=()
    rm -rf --one-file-system "$cache/root"
    mv "$cache/root.new" "$cache/root"
    mv "$cache/base.tar.new" "$cache/base.tar"
    echo "$key" >"$cache/key"
    echo "debian13: system made in $((SECONDS - started)) s"
fi

root=$cache/root
mount_root "$root"
clone_into "$root"
echo "debian13: running $* in Debian $(cat "$root/etc/debian_version") on $(git -C "$HEADWRIGHT_ROOT" rev-parse --short HEAD)"
run_inside "$root" "$@" || exit 1

# The release package is the one built on Debian 12: Debian 13's lintian
# finds nothing to say against it, apt installs it on a fresh Debian 13
# (libqt6core6t64 there provides libqt6core6), and the window opens. Skipped
# when a command other than the suite was given.
if [[ $* == ./test.sh ]]; then
    echo "debian13: checking this machine's .deb with lintian and installing it on a fresh Debian 13"
    headwright_build release
    # (Only this version's package: one of an earlier version or name goes first.)
    headwright_step "making the Debian package" bash -c \
        "cd '$HEADWRIGHT_BUILD' && rm -f headwright_*.deb && cpack -G DEB"
    cp "$HEADWRIGHT_BUILD"/headwright_*.deb "$root/root/headwright/"
    headwright_step "Debian 13's lintian on the Debian 12 package" in_root "$root" \
        bash -c 'tests/lintian_test.sh headwright_*.deb'
    fresh=$(mktemp -d /var/tmp/headwright-debian13-fresh.XXXXXX)
    headwright_step "unpacking a fresh Debian 13" tar -C "$fresh" -xf "$cache/base.tar"
    mount_root "$fresh"
    cp "$HEADWRIGHT_BUILD"/headwright_*.deb "$here/deb_window.sh" "$fresh/root/"
    headwright_step "installing the .deb on a fresh Debian 13" in_root "$fresh" bash -c '
        apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            ./headwright_*.deb xvfb xauth xdotool'
    headwright_step "opening the installed program's window" in_root "$fresh" \
        xvfb-run -a -s '-screen 0 800x600x24' /root/deb_window.sh
    echo "debian13: the Debian 12 package installs and its window opens"
fi
echo "debian13: passed in $((SECONDS - started)) s"
