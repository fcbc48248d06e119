#!/usr/bin/env bash
# The settings window's memory after every tab has been visited: with default settings, and with
# 1,000 per-app exceptions and 50 installed plugins (goal: under 70 MiB resident). Builds first
# unless NO_BUILD=1; extra arguments go to the measuring program (--exceptions N --plugins N).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [[ ${NO_BUILD:-0} != 1 ]]; then
  "$root/scripts/build.sh" >/dev/null
fi
program="$build/bench/bench_SettingsWindowMemoryBench"
echo "== defaults"
"$program" --exceptions 0 --plugins 0
echo "== ${*:-1,000 exceptions and 50 plugins}"
"$program" "$@"
