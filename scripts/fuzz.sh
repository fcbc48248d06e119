#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs the plugin
# document fuzzer for FUZZ_SECONDS (default 60). Not part of the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CORVANE_FUZZ_DEPS=1 "$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build-fuzz}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_BUILD_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target PluginDocumentFuzzer -j "${JOBS:-$(nproc)}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/fuzz/corpus/* "$work"/
QT_QPA_PLATFORM=offscreen "$build/fuzz/PluginDocumentFuzzer" -max_total_time="${FUZZ_SECONDS:-60}" \
  -max_len=8192 "$work"
