#!/usr/bin/env bash
# scripts/make-root.sh where a mistake does harm or costs a download: the folders it refuses, the
# roots it never removes, and the markers by which a made root is only checked. On fake roots in
# a scratch folder; nothing is downloaded.
set -u
script=${1:?usage: make-root-test.sh PATH/TO/make-root.sh}
scratch=$(mktemp -d)
trap 'rm -rf --one-file-system "$scratch"' EXIT
failures=0

# expect ok|fail TEXT COMMAND...: the command's outcome, and TEXT in its output.
expect() {
  local want=$1 text=$2 out status
  shift 2
  out=$("$@" 2>&1)
  status=$?
  local got=fail
  ((status == 0)) && got=ok
  if [[ $got != "$want" || $out != *"$text"* ]]; then
    echo "FAIL: $* -> status $status, wanted $want and \"$text\"; said: $out"
    failures=$((failures + 1))
  fi
}

# A root as the script leaves it when done: markers and a package database that lists every package.
packages=$(sed -n 's/^packages=(\(.*\))$/\1/p' "$script")
[[ -n $packages ]] || { echo "FAIL: no package list in $script"; exit 1; }
fake_root() {  # DIR [PACKAGE STATUS]: one package in another state
  mkdir -p "$1/var/lib/corvane-root" "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/info"
  touch "$1/var/lib/corvane-root/base"
  echo "$packages" >"$1/var/lib/corvane-root/packages"
  local p
  for p in $packages; do
    printf 'Package: %s\nStatus: %s\nMaintainer: m\nArchitecture: amd64\nVersion: 4:6.3.6-1\nDescription: d\n\n' "$p" \
      "$([[ $p == "${2:-}" ]] && echo "$3" || echo "install ok installed")"
  done >"$1/var/lib/dpkg/status"
}

# Folders it refuses, whatever it is asked.
for dir in / /var /var/.. "$scratch/with space"; do
  expect fail "refusing" "$script" trixie "$dir"
  expect fail "refusing" "$script" --check trixie "$dir"
done
expect fail "usage" "$script" bookworm "$scratch/bookworm"

# Markers: a made root is only checked (without a download, so also without root's rights) ...
fake_root "$scratch/ready"
expect ok "KWin 6.3.6" "$script" --check trixie "$scratch/ready"
expect ok "KWin 6.3.6" "$script" trixie "$scratch/ready"
# ... and one that lacks something is not ready.
expect fail "no base system" "$script" --check trixie "$scratch/empty"
fake_root "$scratch/removed" gnome-shell "deinstall ok config-files"
expect fail "packages missing in $scratch/removed: gnome-shell" "$script" --check forky "$scratch/removed"
fake_root "$scratch/older"
echo "kwin-wayland xwayland" >"$scratch/older/var/lib/corvane-root/packages"
expect fail "packages are not installed" "$script" --check trixie "$scratch/older"

# Removal: an unfinished root is made again, but never one with a folder mounted inside it, nor a
# folder that is not a root of the script's. Both are refused before anything is downloaded.
if [[ $(id -u) == 0 ]] && unshare -m true 2>/dev/null; then
  mkdir -p "$scratch/mounted/debootstrap" "$scratch/mounted/proc"
  # shellcheck disable=SC2016
  expect fail "will not remove $scratch/mounted: mounted inside it: $scratch/mounted/proc" \
    unshare -m --propagation private bash -c '
      mount -t tmpfs host "$2/proc" && touch "$2/proc/kept" || exit 0
      "$1" trixie "$2"
      status=$?
      [[ -e $2/proc/kept && -d $2/debootstrap ]] || echo "the mounted folder went"
      exit $status' check "$script" "$scratch/mounted"
  mkdir -p "$scratch/foreign"
  touch "$scratch/foreign/kept"
  expect fail "neither empty nor an unfinished root" "$script" trixie "$scratch/foreign"
  [[ -e $scratch/foreign/kept ]] || { echo "FAIL: a foreign folder was removed"; failures=$((failures + 1)); }
else
  echo "removal cases left out: they need root and a mount namespace"
fi

((failures == 0)) && echo "make-root.sh: all cases hold"
((failures == 0))
