#!/usr/bin/env bash
# Configures and builds Corvane into build/ (or the folder in BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root
# Clones in other folders share the cache (the debug info keeps relative paths).
export CCACHE_NOHASHDIR=1
jobs=${JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$jobs"
