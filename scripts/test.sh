#!/usr/bin/env bash
# Builds everything and runs every test: the full suite, then the model, platform
# and engine tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the threaded tests under ThreadSanitizer, once and then repeated as a stress check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
# A hung test fails in bounded time instead of holding the run to ctest's 25-minute default.
test_timeout=${TEST_TIMEOUT:-300}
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

# The newer desktops' root file systems (scripts/make-root.sh), made on a machine's first run and
# only checked on later ones, in the background beside the build. The suite's roots.* tests wait
# for them (the script's lock) before the tests that run a compositor from them; a root that cannot
# be made fails those, so this stage only reports.
generations=${CORVANE_TEST_GENERATIONS-trixie;forky}
roots_log=$root/build/roots.log
mkdir -p "$root/build"
make_roots() {
  local began=$SECONDS generation
  for generation in ${generations//;/ }; do
    "$root/scripts/make-root.sh" "$generation" 2>&1 | sed -u "s/^/$generation: /" &
  done
  wait
  echo $((SECONDS - began)) >"$roots_log.seconds"
}
make_roots >"$roots_log" 2>&1 &
roots_job=$!
wait_for_roots() {
  wait "$roots_job" || true
  cat "$roots_log"
  timings+=("$(printf '%-22s %5d s' "roots (beside build)" "$(cat "$roots_log.seconds" 2>/dev/null || echo 0)")")
}

# tests/tsan.supp: what the sanitizer cannot judge in the system's uninstrumented Qt.
# The path is quoted for the sanitizer's option parser, so a checkout path with spaces holds.
tsan_options="halt_on_error=1 second_deadlock_stack=1 suppressions='$root/tests/tsan.supp'"

# Stress: each threaded test over and over, then again pinned to one core, where
# the threads interleave differently. Programs are picked by their file name alone,
# so a checkout whose path holds dots or spaces is stressed like any other; a stress
# run that found nothing to run fails.
stress_repeat=${STRESS_REPEAT:-20}
stress() {
  local folder=$1 log=$2 repeat=${3:-$stress_repeat} programs=0 tests=0 program name listed
  for program in "$folder"/tests_*; do
    name=${program##*/}
    [[ -f $program && -x $program && $name != *.* ]] || continue
    listed=$(TSAN_OPTIONS="$tsan_options" "$program" --gtest_filter='*Threaded*' --gtest_list_tests |
      grep -c '^  ' || true)
    for pin in "" "taskset -c 0"; do
      TSAN_OPTIONS="$tsan_options" $pin "$program" --gtest_filter='*Threaded*' \
        --gtest_repeat="$repeat" --gtest_brief=1 >"$log" 2>&1 || {
        tail -n 80 "$log"
        echo "thread stress failed: ${pin:+$pin }$program"
        return 1
      }
    done
    echo "   stressed $name: $listed tests, $repeat times on all cores and on one"
    programs=$((programs + 1))
    tests=$((tests + listed))
  done
  if ((programs == 0 || tests == 0)); then
    echo "thread stress ran nothing in $folder"
    return 1
  fi
  echo "   thread stress: $programs programs, $tests tests, $((2 * repeat)) runs each"
}

# The stress loop itself, checked on a stub program in a folder whose path has a dot
# and spaces (where a clone may live), beside a file with an extension it must skip.
stress_self_check() {
  local scratch marker
  scratch=$(mktemp -d)
  mkdir -p "$scratch/ci.2/a clone/tests"
  marker="$scratch/ran"
  cat >"$scratch/ci.2/a clone/tests/tests_stub" <<STUB
#!/bin/sh
case "\$*" in
  *--gtest_list_tests*) printf 'StubThreaded.\\n  Runs\\n' ;;
  *) echo ran >>"$marker" ;;
esac
STUB
  printf '#!/bin/sh\nexit 1\n' >"$scratch/ci.2/a clone/tests/tests_stub.log"
  chmod +x "$scratch/ci.2/a clone/tests/tests_stub" "$scratch/ci.2/a clone/tests/tests_stub.log"
  local status=0
  stress "$scratch/ci.2/a clone/tests" "$scratch/stress.log" 1 >/dev/null || status=1
  [[ $status == 0 && -f $marker && $(wc -l <"$marker") == 2 ]] || status=1
  rm -rf "$scratch"
  if ((status != 0)); then
    echo "the thread-stress loop did not run its stub program from a path with dots and spaces"
    return 1
  fi
}
timed "stress self-check" stress_self_check

echo "== build and test"
timed "full configure" quietly cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCORVANE_TEST_GENERATIONS=$generations"
timed "full build" cmake --build "$root/build" -j "$jobs"
timed "roots (wait)" wait_for_roots
timed "full test" ctest --test-dir "$root/build" -j "$jobs" --timeout "$test_timeout" --output-on-failure --no-tests=error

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
  ctest --test-dir "$root/build-asan" -j "$jobs" --timeout "$test_timeout" --output-on-failure --no-tests=error

echo "== thread sanitizer: the threaded tests (files named *ThreadedTest.cpp)"
timed "tsan configure" quietly cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCORVANE_TSAN=ON -DCORVANE_BUILD_BENCH=OFF -DCORVANE_TEST_THREADED_ONLY=ON \
  "-DCORVANE_TEST_FOLDERS=${sanitized_folders}"
timed "tsan build" cmake --build "$root/build-tsan" -j "$jobs" --target $sanitized_targets
timed "tsan test" env TSAN_OPTIONS="$tsan_options" \
  ctest --test-dir "$root/build-tsan" -j "$jobs" --timeout "$test_timeout" --output-on-failure -R 'Threaded' --no-tests=error

echo "== thread stress: tests named *Threaded*, ${stress_repeat} times on all cores and on one"
timed "tsan stress" stress "$root/build-tsan/tests" "$root/build-tsan/thread-stress.log"
echo "== stage times"
printf '%s\n' "${timings[@]}"
echo "== all tests passed in ${SECONDS} s"
