#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Corvane need.
# Idempotent and quiet when everything is present; refreshes the package lists
# first when something is missing (a fresh machine's lists may be empty).
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  bootstrap-icons fonts-dejavu-core
  libarchive-dev libssl-dev
  # End-to-end tests on a real X server: the server, window managers, a tray host, and the
  # libraries through which a test finds and clicks windows.
  xvfb openbox jwm trayer libxcb1-dev libxcb-xtest0-dev
  # A real program without a desktop entry or a process id on its window (xeyes), and one whose
  # window resizes in steps of its character cell (xterm).
  x11-apps xterm
  # Other applications' windows on X11.
  libxcb-ewmh-dev libxcb-res0-dev libxcb-xinput-dev
  lld
  libevdev-dev libudev-dev umockdev libumockdev-dev
  dbus-daemon
  # Wayland windows on KDE Plasma: a headless KWin with Xwayland, Qt's Wayland platform for a
  # test window, and the fake-input protocol through which a test moves KWin's pointer.
  kwin-wayland kwin-style-breeze xwayland qt6-wayland plasma-wayland-protocols libwayland-dev
  # Wayland windows on GNOME: a headless GNOME Shell for the extension's tests, and gsettings
  # to turn the extension on in a test's scratch home.
  gnome-shell libglib2.0-bin
  # The newer desktops' compositors, run from Debian root file systems (scripts/make-root.sh
  # makes them) in a private mount namespace.
  debootstrap bubblewrap
  # Checking the installed desktop entry and software-centre metadata.
  desktop-file-utils appstream
  # scripts/idle-check.sh closes the program's window as a user would.
  wmctrl
)
# Only for scripts/fuzz.sh: clang and its libFuzzer runtime.
if [ "${CORVANE_FUZZ_DEPS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

# What later releases split off from a package above (Debian 13 keeps Qt's SVG icon engine and
# image plugin apart from libqt6svg6): installed where the archive has it.
split_off=(qt6-svg-plugins)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
offered() { [ -n "$(apt-cache madison "$1" 2>/dev/null)" ]; }
missing=()
for p in "${packages[@]}"; do
  # Debian testing has no trayer: there stalonetray is the X11 tests' tray host.
  [ "$p" = trayer ] && installed stalonetray && continue
  installed "$p" || missing+=("$p")
done
for p in "${split_off[@]}"; do
  installed "$p" || ! offered "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Other installs on the same machine hold the package lock for a while: wait for it.
lock=(-o DPkg::Lock::Timeout=600)
$SUDO apt-get "${lock[@]}" update -qq
for i in "${!missing[@]}"; do
  [ "${missing[i]}" = trayer ] && ! offered trayer && missing[i]=stalonetray
done
# Lists that were empty before the refresh name the split-off packages only now.
for p in "${split_off[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] || installed "$p" || ! offered "$p" || missing+=("$p")
done
$SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
