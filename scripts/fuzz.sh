#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs each for FUZZ_SECONDS
# (default 60). A crash, leak or sanitizer report stops that harness; its input is kept in
# build-fuzz/findings/. Inputs that reach new code are merged into the harness's corpus in
# fuzz/corpus/<harness>/ (deduplicated by coverage), so the next run starts from them. Not part of
# the test command. FUZZERS picks harnesses by name (default: all of them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CORVANE_FUZZ_DEPS=1 "$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build-fuzz}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
all="PluginDocumentFuzzer SettingsFileFuzzer HandOffRequestFuzzer ListSettingFuzzer CrashReportFuzzer ReleaseFeedFuzzer"
fuzzers=${FUZZERS:-$all}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_BUILD_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $fuzzers -j "${JOBS:-$(nproc)}"
findings="$build/findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# A sanitizer report is a finding even where the sanitizer could go on.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for fuzzer in $fuzzers; do
  corpus="$root/fuzz/corpus/$fuzzer"
  mkdir -p "$corpus" "$work/$fuzzer"
  cp -r "$corpus"/. "$work/$fuzzer"/
  echo "== $fuzzer: ${FUZZ_SECONDS:-60} s"
  if ! "$build/fuzz/$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$findings/$fuzzer-" "$work/$fuzzer" 2>"$work/$fuzzer.log"; then
    tail -n 40 "$work/$fuzzer.log"
    failed+=("$fuzzer")
    continue
  fi
  grep -E "^stat::number_of_executed_units|^Done " "$work/$fuzzer.log" || true
  # Only inputs that add coverage join the kept corpus.
  "$build/fuzz/$fuzzer" -merge=1 -max_len=8192 "$corpus" "$work/$fuzzer" >/dev/null 2>&1
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Findings (inputs in $findings): ${failed[*]}" >&2
  exit 1
fi
