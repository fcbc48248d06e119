#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the model, platform
# and engine tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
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
echo "== sanitizers (address, undefined): ${sanitized_folders}"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
  -DCORVANE_BUILD_BENCH=OFF "-DCORVANE_TEST_FOLDERS=${sanitized_folders}" >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --no-tests=error

echo "== thread sanitizer: tests named *Threaded*"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON \
  -DCORVANE_BUILD_BENCH=OFF "-DCORVANE_TEST_FOLDERS=${sanitized_folders}" >/dev/null
cmake --build "$root/build-tsan" -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure -R 'Threaded' --no-tests=ignore

# Stress: each threaded test over and over, then again pinned to one core, where
# the threads interleave differently.
stress_repeat=${STRESS_REPEAT:-20}
stress_log="$root/build-tsan/thread-stress.log"
echo "== thread stress: tests named *Threaded*, ${stress_repeat} times on all cores and on one"
for program in "$root"/build-tsan/tests/tests_*; do
  [[ -f $program && -x $program && $program != *.* ]] || continue
  for pin in "" "taskset -c 0"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $pin "$program" --gtest_filter='*Threaded*' \
      --gtest_repeat="$stress_repeat" --gtest_brief=1 >"$stress_log" 2>&1 || {
      tail -n 80 "$stress_log"
      echo "thread stress failed: ${pin:+$pin }$program"
      exit 1
    }
  done
done

end=$(date +%s)
echo "== all tests passed in $((end - start)) s"
