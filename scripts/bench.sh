#!/usr/bin/env bash
# Runs every benchmark program once, one after another, and prints what they print; the README's
# performance table is taken from one run of this script. Builds first unless NO_BUILD=1. Extra
# arguments go to every program (for example --benchmark_filter=...); ONLY="bench_A bench_B" runs
# just those programs. The settings window's memory is scripts/measure-rss.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [[ ${NO_BUILD:-0} != 1 ]]; then
  "$root/scripts/build.sh" >/dev/null
fi
echo "# $(date -u +%Y-%m-%dT%H:%MZ) on $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
for program in "$build"/bench/bench_*; do
  name=$(basename "$program")
  [[ -f $program && -x $program && $name != bench_SettingsWindowMemoryBench ]] || continue
  [[ -z ${ONLY:-} || " $ONLY " == *" $name "* ]] || continue
  echo "## $name"
  "$program" --benchmark_min_time=0.2 "$@"
done
