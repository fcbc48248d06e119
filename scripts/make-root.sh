#!/usr/bin/env bash
# Makes, or checks, the Debian root file system from which the tests run a newer generation of the
# desktops: KWin, GNOME Shell, their Xwayland, gsettings and dconf. The tests, the fake devices and
# Corvane itself stay on this host (tests/support/CompositorTestDesktop runs the compositor through
# bwrap).
#   make-root.sh [--check] SUITE [DIR]
# SUITE: trixie (Debian 13: KWin 6.3, GNOME Shell 48) or forky (Debian testing). DIR defaults to
# $CORVANE_ROOTS/SUITE, CORVANE_ROOTS to /var/cache/corvane/roots. The Debian archive is the one
# this host's apt uses. A made root is only checked: the stages leave markers in
# DIR/var/lib/corvane-root. --check makes nothing and fails unless the root is ready. One run per
# root at a time (a lock beside it). Prints the compositors' versions last. Making needs root.
#
# Nothing of the host stays bound into the root: whatever is mounted into it (by debootstrap, or
# for apt) is mounted in a private mount namespace that ends with the step.
set -euo pipefail

die() {
  echo "make-root.sh: $*" >&2
  exit 1
}

check_only=
if [[ ${1:-} == --check ]]; then
  check_only=1
  shift
fi
suite=${1:-}
case $suite in
  trixie | forky) ;;
  *) die "usage: make-root.sh [--check] trixie|forky [DIR]" ;;
esac
dir=${2:-${CORVANE_ROOTS:-/var/cache/corvane/roots}/$suite}
# The packages the compositors need inside: KWin with a window decoration (title bars), Xwayland,
# GNOME Shell with gsettings and dconf, a bus daemon for what they start, and fonts.
packages=(kwin-wayland kwin-style-breeze xwayland gnome-shell dbus-daemon libglib2.0-bin dconf-service fonts-dejavu-core)

# A root is removed only when a run before this one left it unfinished, and never while anything
# is mounted inside it (a recursive removal would go into the host's folders).
[[ $dir == /* ]] || dir=$PWD/$dir
dir=$(realpath -m -- "$dir")
[[ $dir =~ ^/[^/]+/[^/]+ ]] || die "refusing $dir: a root lives at least two folders deep, never at / or a top folder"
[[ $dir != *[[:space:]]* ]] || die "refusing $dir: a path with spaces (the bus's service files cannot quote it)"
marks=$dir/var/lib/corvane-root

mounted_under() {  # prints the mount points at or below $1, as this mount namespace sees them
  local point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "${point//\\/\\0}")  # mountinfo escapes spaces and the like in octal
    if [[ $point == "$1" || $point == "$1"/* ]]; then echo "$point"; fi
  done </proc/self/mountinfo
}

remove_unfinished() {
  local mounts
  mounts=$(mounted_under "$dir")
  [[ -z $mounts ]] || die "will not remove $dir: mounted inside it: $(paste -sd " " <<<"$mounts")"
  [[ -d $dir/debootstrap || -d $marks ]] ||
    die "$dir is neither empty nor an unfinished root of this script: remove or move it by hand"
  echo "base system: removing the unfinished root in $dir"
  rm -rf --one-file-system -- "$dir"
}

# The archive this host's apt takes Debian from (its first source that is not the security one).
host_archive() {
  {
    grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources || true
    grep -hsE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true
  } | awk '$1 == "URIs:" {print $2} $1 == "deb" {print ($2 ~ /^\[/) ? $3 : $2}' | grep -v security | sed -n 1p
}

status() {  # "ready" or why not; reads the root's package database without entering it
  [[ -f $marks/base ]] || {
    echo "no base system in $dir"
    return
  }
  [[ $(cat "$marks/packages" 2>/dev/null) == "${packages[*]}" ]] || {
    echo "the packages are not installed in $dir"
    return
  }
  local installed missing=() p
  installed=" $(dpkg-query --admindir="$dir/var/lib/dpkg" -W -f '${db:Status-Abbrev}|${Package}\n' "${packages[@]}" 2>/dev/null |
    awk -F'|' '$1 ~ /^ii/ {print $2}' | paste -sd ' ') " || true
  for p in "${packages[@]}"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  ((${#missing[@]} == 0)) || {
    echo "packages missing in $dir: ${missing[*]}"
    return
  }
  echo ready
}

versions() {
  local kwin shell
  kwin=$(dpkg-query --admindir="$dir/var/lib/dpkg" -W -f '${Version}' kwin-wayland | sed -E 's/^[0-9]+://; s/-[^-]*$//')
  shell=$(dpkg-query --admindir="$dir/var/lib/dpkg" -W -f '${Version}' gnome-shell | sed -E 's/^[0-9]+://; s/-[^-]*$//')
  echo "root $dir: KWin $kwin, GNOME Shell $shell"
}

state=$(status)
if [[ $state == ready ]]; then
  versions
  exit 0
fi
[[ -z $check_only ]] || die "$state (scripts/make-root.sh $suite makes it)"

[[ $(id -u) == 0 ]] || die "making a root needs root (debootstrap, chroot)"
for tool in debootstrap unshare chroot flock; do
  command -v "$tool" >/dev/null || die "missing $tool (scripts/install-deps.sh installs it)"
done
mkdir -p "$(dirname "$dir")" 2>/dev/null || die "cannot make the folder $(dirname "$dir")"
exec 9>"$dir.lock"
flock -n 9 || {
  echo "make-root.sh: waiting for another run on $dir"
  flock 9
}
log=$dir.log
state=$(status)
if [[ $state == ready ]]; then
  versions
  exit 0
fi

# ---- the base system. debootstrap removes DIR/debootstrap when it has finished: a base system it
# finished counts, though the run that made it ended before its marker.
if [[ ! -f $marks/base && -f $dir/var/lib/dpkg/status && -x $dir/usr/bin/apt-get && ! -e $dir/debootstrap ]]; then
  touch "$marks/base" 2>/dev/null || { mkdir -p "$marks" && touch "$marks/base"; }
fi
if [[ ! -f $marks/base ]]; then
  # debootstrap cannot always resume where a run before it stopped: such a root starts again.
  if [[ -d $dir && -n $(ls -A "$dir") ]]; then remove_unfinished; fi
  archive=$(host_archive)
  [[ -n $archive ]] || die "no Debian archive in this host's apt sources"
  # Bookworm's debootstrap knows no forky; sid's script makes any later suite.
  script=/usr/share/debootstrap/scripts/$suite
  [[ -e $script ]] || script=/usr/share/debootstrap/scripts/sid
  echo "base system: debootstrap --variant=minbase $suite $dir $archive (log: $log)"
  # The marker folder first: what a failed run leaves is then recognisably this script's.
  mkdir -p "$marks"
  unshare -m --propagation private debootstrap --variant=minbase "$suite" "$dir" "$archive" "$script" >>"$log" 2>&1 ||
    die "debootstrap failed (see $log; the next run starts it again)"
  touch "$marks/base"
fi

# ---- the packages: apt inside the root (its own sources), with /proc, /sys and /dev bound in a
# private mount namespace; no service starts inside.
echo "packages: ${packages[*]} (log: $log)"
printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
chmod 755 "$dir/usr/sbin/policy-rc.d"
[[ -s $dir/etc/resolv.conf ]] || cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
# A testing snapshot's Release file may be past its Valid-Until date; a test root takes it as it is.
# shellcheck disable=SC2016
unshare -m --propagation private bash -c '
  set -e
  dir=$1
  shift
  mount --bind /proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount --rbind /dev "$dir/dev"
  in_root() {
    chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"
  }
  in_root apt-get -q -o Acquire::Check-Valid-Until=false update
  # Without a sync after every file (the marker below comes after one sync of the whole).
  in_root apt-get -q -y -o DPkg::Options::=--force-unsafe-io install --no-install-recommends "$@"
  in_root apt-get clean
' make-root "$dir" "${packages[@]}" >>"$log" 2>&1 || die "apt-get in the root failed (see $log; the next run tries again)"
sync -f "$dir"
echo "${packages[*]}" >"$marks/packages"
state=$(status)
[[ $state == ready ]] || die "$state after the install (see $log)"
versions
