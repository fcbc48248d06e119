#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the model, platform
# and engine tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the threaded tests under ThreadSanitizer, once and then repeated as a stress check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
"$root/scripts/install-deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root
# Clones in other folders share the cache (the debug info keeps relative paths).
export CCACHE_NOHASHDIR=1

# Runs one stage (configure, build or test of a configuration) and notes its time.
timings=()
timed() {
  local label=$1 began=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-22s %5d s' "$label" $((SECONDS - began)))")
  echo "-- $label: $((SECONDS - began)) s"
}
# Runs a command with its output dropped (the configure steps' chatter).
quietly() { "$@" >/dev/null; }

echo "== build and test"
timed "full configure" quietly cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
timed "full build" cmake --build "$root/build" -j "$jobs"
timed "full test" ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --no-tests=error

# The sanitizer builds compile only the test programs they run (and the libraries
# below them), with line tables only: enough for the reports' stack traces.
sanitized_folders="platform;model;engine"
sanitized_targets=$(printf 'tests_%s ' ${sanitized_folders//;/ })
echo "== sanitizers (address, undefined): ${sanitized_folders}"
timed "asan configure" quietly cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF \
  "-DCORVANE_TEST_FOLDERS=${sanitized_folders}"
timed "asan build" cmake --build "$root/build-asan" -j "$jobs" --target $sanitized_targets
timed "asan test" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --no-tests=error

echo "== thread sanitizer: the threaded tests (files named *ThreadedTest.cpp)"
# tests/tsan.supp: what the sanitizer cannot judge in the system's uninstrumented Qt.
tsan_options="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp"
timed "tsan configure" quietly cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCORVANE_TSAN=ON -DCORVANE_BUILD_BENCH=OFF -DCORVANE_TEST_THREADED_ONLY=ON \
  "-DCORVANE_TEST_FOLDERS=${sanitized_folders}"
timed "tsan build" cmake --build "$root/build-tsan" -j "$jobs" --target $sanitized_targets
timed "tsan test" env TSAN_OPTIONS="$tsan_options" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --output-on-failure -R 'Threaded' --no-tests=ignore

# Stress: each threaded test over and over, then again pinned to one core, where
# the threads interleave differently.
stress_repeat=${STRESS_REPEAT:-20}
stress_log="$root/build-tsan/thread-stress.log"
echo "== thread stress: tests named *Threaded*, ${stress_repeat} times on all cores and on one"
stress() {
for program in "$root"/build-tsan/tests/tests_*; do
  [[ -f $program && -x $program && $program != *.* ]] || continue
  for pin in "" "taskset -c 0"; do
    TSAN_OPTIONS="$tsan_options" $pin "$program" --gtest_filter='*Threaded*' \
      --gtest_repeat="$stress_repeat" --gtest_brief=1 >"$stress_log" 2>&1 || {
      tail -n 80 "$stress_log"
      echo "thread stress failed: ${pin:+$pin }$program"
      exit 1
    }
  done
done
}
timed "tsan stress" stress
echo "== stage times"
printf '%s\n' "${timings[@]}"
echo "== all tests passed in ${SECONDS} s"
