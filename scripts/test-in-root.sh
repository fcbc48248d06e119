#!/usr/bin/env bash
# Runs the test command (scripts/test.sh) inside a Debian root file system of a newer release:
# its compiler, its Qt and its compositors, on this machine's kernel.
#   scripts/test-in-root.sh trixie|forky
# trixie is Debian 13, forky Debian testing. The root is the one scripts/make-root.sh keeps in
# $CORVANE_ROOTS/SUITE (default /var/cache/corvane/roots/SUITE), made on the first run and only
# checked later. scripts/install-deps.sh then installs the build packages in it, and the build
# folders are the checkout's own, as on the host: use a fresh clone (or one without build folders).
# The root is mounted as / in a private mount namespace (bubblewrap) with the checkout at its own
# path and the host's /proc, /dev, /sys (read-only) and /tmp: nothing stays bound once it ends.
# Inside, the desktop tests run the root's own compositors only (CORVANE_TEST_GENERATIONS empty).
# Needs root (the packages are installed in the root) and bwrap.
# Passed on: JOBS, TEST_TIMEOUT, STRESS_REPEAT, CCACHE_DIR (a host folder, bound at its own path;
# by default the compiler cache lives in the root, as its compiler's objects fit only it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/.." && pwd -P)
die() { echo "test-in-root.sh: $*" >&2; exit 2; }

suite=${1:-}
case "$suite" in
  trixie | forky) shift ;;
  *) die "usage: test-in-root.sh trixie|forky" ;;
esac
[ "$(id -u)" = 0 ] || die "needs root: the build packages are installed inside the root"
command -v bwrap >/dev/null || die "missing bwrap (scripts/install-deps.sh installs bubblewrap)"

root=${CORVANE_ROOTS:-/var/cache/corvane/roots}/$suite
if [ -x "$here/make-root.sh" ]; then
  "$here/make-root.sh" "$suite" "$root" || die "could not make the $suite root in $root"
fi
[ -d "$root" ] || die "no root at '$root' (scripts/make-root.sh $suite makes it)"
root=$(cd "$root" && pwd -P)
[ "$root" != / ] && [ -f "$root/etc/debian_version" ] || die "$root is not a Debian root"
[ -x "$root/usr/bin/apt-get" ] || die "$root has no apt-get"

# apt-get in the root resolves names as the host does.
[ -s "$root/etc/resolv.conf" ] || cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The build folders hold one system's objects and CMake caches: a folder configured on the host
# or in the other root is not reused here (a fresh clone, or one whose build folders are gone).
for folder in build build-asan build-tsan; do
  stamp=$checkout/$folder/.configured-in-root
  if [ -e "$checkout/$folder" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$suite" ]; then
    die "$checkout/$folder was built outside the $suite root: run in a fresh clone or move the build folders away"
  fi
  mkdir -p "$checkout/$folder" && echo "$suite" >"$stamp"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A testing snapshot's Release file may be past its Valid-Until date: apt in this run takes it as
# it is. The setting lives in this run's scratch file, not in the root.
printf 'Acquire::Check-Valid-Until "false";\n' >"$scratch/apt.conf"

binds=(--bind "$root" / --proc /proc --dev-bind /dev /dev --ro-bind /sys /sys --bind /tmp /tmp
       --bind "$checkout" "$checkout")
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
             DEBIAN_FRONTEND=noninteractive APT_CONFIG="$scratch/apt.conf" TERM="${TERM:-dumb}"
             # The desktop tests run the root's own KWin and GNOME Shell, not another root's.
             CORVANE_TEST_GENERATIONS=)
for name in JOBS TEST_TIMEOUT STRESS_REPEAT; do
  [ -n "${!name:-}" ] && environment+=("$name=${!name}")
done
if [ -n "${CCACHE_DIR:-}" ]; then
  mkdir -p "$CCACHE_DIR"
  CCACHE_DIR=$(cd "$CCACHE_DIR" && pwd -P)
  binds+=(--bind "$CCACHE_DIR" "$CCACHE_DIR")
  environment+=("CCACHE_DIR=$CCACHE_DIR")
fi

echo "test-in-root.sh: $suite root $root (Debian $(cat "$root/etc/debian_version")), checkout $checkout"
# A private PID namespace as well: whatever a test leaves running ends with the run.
bwrap "${binds[@]}" --unshare-pid --die-with-parent --chdir "$checkout" \
  /usr/bin/env -i "${environment[@]}" "$checkout/scripts/test.sh"
