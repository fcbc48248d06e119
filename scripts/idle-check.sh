#!/usr/bin/env bash
# What an idle Corvane costs. Starts the built program on a private X server (Xvfb with openbox),
# a private session bus and a scratch home, closes its window, then counts the program's wake-ups
# (context switches of all its threads) and CPU time over a quiet stretch and over a stretch in
# which 20 short processes start every second around it.
#
#   scripts/idle-check.sh            measure (build first with scripts/build.sh)
#   IDLE_SECONDS=5 scripts/idle-check.sh
#
# Goals: under 1 wake-up/s idle, under 0.1 % of one core with the process churn. Prints the
# figures and exits 1 when a goal is missed, 2 when the program could not be measured.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${CORVANE_BIN:-${BUILD_DIR:-$root/build}/corvane}
seconds=${IDLE_SECONDS:-20}
[ -x "$program" ] || { echo "no program at $program: run scripts/build.sh first" >&2; exit 2; }
for tool in Xvfb openbox wmctrl dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -1 "$work/display")"

mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY XAUTHORITY
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | {
  read -r address && read -r pid && echo "export DBUS_SESSION_BUS_ADDRESS='$address'; bus_pid=$pid"; })"
pids+=("$bus_pid")

openbox >/dev/null 2>&1 &
pids+=($!)
"$program" >"$work/corvane.log" 2>&1 &
app=$!
pids+=("$app")

# Its settings window (or first-run screen) opens at start: close it as a user would.
closed=0
for _ in $(seq 150); do
  kill -0 "$app" 2>/dev/null || { echo "the program ended at start:" >&2; tail -20 "$work/corvane.log" >&2; exit 2; }
  if wmctrl -l -p 2>/dev/null | awk -v p="$app" '$3 == p' | grep -q .; then
    for id in $(wmctrl -l -p | awk -v p="$app" '$3 == p { print $1 }'); do wmctrl -i -c "$id"; done
    closed=1
    break
  fi
  sleep 0.1
done
[ "$closed" = 1 ] || echo "note: no window of the program appeared; measuring as it is" >&2
sleep "${SETTLE_SECONDS:-12}"  # closing animations, deferred start-up work and start-up's quick looks (a tray host) are over

# Wake-ups: the context switches of every thread (one that ended meanwhile counts as far as it
# was seen; one that started counts in full); CPU: user + system ticks.
switches() {  # one line per thread: tid name count
  for dir in /proc/"$app"/task/*; do
    awk -v tid="${dir##*/}" -v name="$(cat "$dir/comm" 2>/dev/null | tr ' ' '_')" \
      '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 } END { if (NR) print tid, name, s + 0 }' \
      "$dir/status" 2>/dev/null || true
  done
}
ticks() { sed 's/^.*) //' /proc/"$app"/stat | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)

measure() {  # label: prints "label wakeups/s cpu%"; the busiest threads go to stderr with VERBOSE=1
  local t0 t1 start end
  switches >"$work/before"; t0=$(ticks); start=$(date +%s.%N)
  sleep "$seconds"
  switches >"$work/after"; t1=$(ticks); end=$(date +%s.%N)
  kill -0 "$app" 2>/dev/null || { echo "the program ended while measured" >&2; exit 2; }
  awk 'NR == FNR { seen[$1] = $3; next } { d = $3 - ($1 in seen ? seen[$1] : 0); if (d > 0) print d, $2 }' \
    "$work/before" "$work/after" | sort -rn >"$work/threads"
  [ "${VERBOSE:-0}" = 1 ] && { echo "$1, wake-ups per thread:" >&2; head -8 "$work/threads" >&2; }
  awk -v l="$1" -v dt=$((t1 - t0)) -v hz="$hz" -v a="$start" -v b="$end" \
    '{ ds += $1 } END { span = b - a; printf "%s %.2f %.3f\n", l, ds / span, 100 * dt / hz / span }' "$work/threads"
}

quiet=$(measure quiet)

# 20 process starts per second around it, spread over each second.
(
  while :; do
    for _ in $(seq 20); do /bin/true & sleep 0.05; done
    wait
  done
) &
churn=$!
pids+=("$churn")
busy=$(measure churn)
kill "$churn" 2>/dev/null || true

read -r _ quiet_wakeups quiet_cpu <<<"$quiet"
read -r _ churn_wakeups churn_cpu <<<"$busy"
threads=$(ls /proc/"$app"/task | wc -l)
echo "Corvane idle, window closed, ${seconds} s each ($threads threads):"
printf '  quiet:                      %6s wake-ups/s  %6s %% of a core\n' "$quiet_wakeups" "$quiet_cpu"
printf '  20 process starts/s around: %6s wake-ups/s  %6s %% of a core\n' "$churn_wakeups" "$churn_cpu"
status=0
awk -v w="$quiet_wakeups" 'BEGIN { exit !(w < 1) }' || { echo "  goal missed: under 1 wake-up/s idle"; status=1; }
awk -v c="$churn_cpu" 'BEGIN { exit !(c < 0.1) }' || { echo "  goal missed: under 0.1 % of a core with churn"; status=1; }
exit "$status"
