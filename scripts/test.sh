#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the model, platform
# and engine tests and the pure ui models again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the threaded tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s)
jobs=${JOBS:-$(nproc)}
"$root/scripts/install-deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root
# Clones in other folders share the cache (the debug info keeps relative paths).
export CCACHE_NOHASHDIR=1

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --no-tests=error

sanitized_folders="platform;model;engine"
# Of the ui folder only the pure models run here: the scroll simulator, its wheel translation,
# the feel presets and the telemetry and curve maths.
sanitized_ui_tests='^(ScrollPhysicsSimulator|ScrollWheelInput|ScrollFeelPreset|ScrollTelemetryFormat|ScrollCurveGeometry)Test\.'
echo "== sanitizers (address, undefined): ${sanitized_folders} and the ui models"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
  -DCORVANE_BUILD_BENCH=OFF "-DCORVANE_TEST_FOLDERS=${sanitized_folders};ui" >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --no-tests=error -LE '^ui$'
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --no-tests=error -L '^ui$' -R "$sanitized_ui_tests"

echo "== thread sanitizer: tests named *Threaded*"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON \
  -DCORVANE_BUILD_BENCH=OFF "-DCORVANE_TEST_FOLDERS=${sanitized_folders}" >/dev/null
cmake --build "$root/build-tsan" -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure -R 'Threaded' --no-tests=ignore

end=$(date +%s)
echo "== all tests passed in $((end - start)) s"
