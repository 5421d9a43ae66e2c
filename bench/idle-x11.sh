#!/usr/bin/env bash
# Measures what the idle app costs on a real X11 desktop: Xvfb with openbox, 4 desktops and a
# few client windows, the app started with a fresh HOME and left alone. After a settle it
# counts, over IDLE_SECONDS, the CPU time used and the wakeups (voluntary and involuntary
# context switches) of every thread, and prints them beside the goals, with RSS and PSS. Then it
# times the quick switcher's hotkey (Super+0 by xdotool) until its panel is viewable, ROUNDS
# times, and a switch by URL through the forwarder against `wmctrl -s`, PAIRS pairs in turn.
# Usage: bench/idle-x11.sh [path/to/wendlow]   (default: the optimised build-bench/src/app/wendlow);
# scripts/bench runs it with the others, or alone as scripts/bench idle-x11.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build-bench/src/app/wendlow}")
IDLE_SECONDS=${IDLE_SECONDS:-60}
SETTLE_SECONDS=${SETTLE_SECONDS:-5}
CLIENTS=${CLIENTS:-6}
PAIRS=${PAIRS:-10}
ROUNDS=${ROUNDS:-10}
GOAL_CPU=0.1      # % of one core
GOAL_WAKEUPS=15   # per second

for tool in Xvfb openbox wmctrl xmessage; do
  command -v "$tool" >/dev/null || { echo "idle-x11: skipped, $tool is not installed"; exit 0; }
done

ROOT=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$ROOT"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 1 200); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

export HOME=$ROOT XDG_RUNTIME_DIR=$ROOT/run WENDLOW_PLATFORM=x11 QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$ROOT/config XDG_DATA_HOME=$ROOT/data XDG_STATE_HOME=$ROOT/state
unset WAYLAND_DISPLAY
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Wendlow" && chmod 700 "$XDG_RUNTIME_DIR"
# Onboarding done, as on a desktop in daily use (it would play its clips otherwise).
echo '{"hasCompletedOnboarding": {"t": "bool", "v": true}}' >"$XDG_CONFIG_HOME/Wendlow/com.corvalen.wendlow.json"

openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -n 4
for i in $(seq 1 "$CLIENTS"); do
  xmessage -geometry "+$((i * 40))+$((i * 30))" "client $i" >/dev/null 2>&1 &
  pids+=($!)
done

"$BIN" >/dev/null 2>&1 &
app=$!
pids+=("$app")
LOG=$XDG_STATE_HOME/Wendlow/wendlow.log
for _ in $(seq 1 600); do grep -q "Application launch complete" "$LOG" 2>/dev/null && break; sleep 0.05; done
grep -q "Application launch complete" "$LOG" 2>/dev/null || { echo "idle-x11: the app did not finish launching" >&2; exit 1; }
sleep "$SETTLE_SECONDS"

# "tid name switches" for every thread of the app.
switches() {
  for t in /proc/"$app"/task/*; do
    local name v n
    # A thread may end between the listing and the reads.
    name=$({ tr ' ' '_' <"$t/comm"; } 2>/dev/null) || continue
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    [ -n "$v" ] && [ -n "$n" ] || continue
    echo "$(basename "$t") $name $((v + n))"
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }

before_cpu=$(cpu_ticks)
switches >"$ROOT/before"
sleep "$IDLE_SECONDS"
after_cpu=$(cpu_ticks)
switches >"$ROOT/after"
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
pss_kb=$(awk '/^Pss:/ {print $2}' "/proc/$app/smaps_rollup" 2>/dev/null || echo 0)

hz=$(getconf CLK_TCK)
echo "idle on X11 (Xvfb + openbox, 4 desktops, $CLIENTS client windows), $IDLE_SECONDS s after a ${SETTLE_SECONDS} s settle:"
awk -v s="$IDLE_SECONDS" 'NR == FNR { seen[$1] = $3; next }
  { d = $3 - (($1 in seen) ? seen[$1] : 0); total += d
    if (d > 0) printf "  thread %-8s %-20s %7.2f wakeups/s\n", $1, $2, d / s }
  END { printf "  wakeups: %.2f /s   (goal < %d /s)\n", total / s, '"$GOAL_WAKEUPS"' }' "$ROOT/before" "$ROOT/after"
awk -v t=$((after_cpu - before_cpu)) -v hz="$hz" -v s="$IDLE_SECONDS" -v goal="$GOAL_CPU" \
  'BEGIN { printf "  CPU: %.3f%% of one core   (goal < %s %%)\n", 100 * t / hz / s, goal }'
echo "  RSS: $((rss_kb / 1024)) MB   (goal < 40 MB)"
echo "  PSS: $((pss_kb / 1024)) MB"

# The hotkey until the panel is viewable, polled from outside (each poll starts xdotool, so the
# figure is an upper bound); the same key closes it again.
if command -v xdotool >/dev/null; then
  : >"$ROOT/hotkey"
  for _ in $(seq 1 "$ROUNDS"); do
    t0=$(date +%s%N)
    xdotool key super+0
    for _ in $(seq 1 200); do
      [ -n "$(xdotool search --onlyvisible --class wendlow 2>/dev/null)" ] && break
      sleep 0.005
    done
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$ROOT/hotkey"
    sleep 0.6
    xdotool key super+0
    sleep 0.8
  done
  sort -n "$ROOT/hotkey" | awk '{ a[NR] = $1 } END { printf "  hotkey -> switcher viewable: %.1f ms median of %d (min %.1f, max %.1f)\n", a[int((NR + 1) / 2)] / 1000, NR, a[1] / 1000, a[NR] / 1000 }'
else
  echo "  hotkey: skipped, xdotool is not installed"
fi

# A switch by URL (the forwarder beside the app, as the desktop entry runs it) against
# `wmctrl -s`, in turn to two other desktops, each timed as a whole process.
forwarder=$(dirname "$BIN")/wendlow-open
if [ -x "$forwarder" ]; then
  ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(((t1 - t0) / 1000)); }
  : >"$ROOT/pairs"
  for _ in $(seq 1 "$PAIRS"); do
    echo "$(ms "$forwarder" 'wendlow://switch?space=3') $(ms wmctrl -s 1)" >>"$ROOT/pairs"
  done
  sort -n -k1,1 "$ROOT/pairs" | awk '{ a[NR] = $1 } END { m = a[int((NR + 1) / 2)]; printf "  switch by URL: %.1f ms median", m / 1000 }'
  sort -n -k2,2 "$ROOT/pairs" | awk '{ b[NR] = $2 } END { m = b[int((NR + 1) / 2)]; printf ", wmctrl -s: %.1f ms median", m / 1000 }'
  awk '{ print $1 / $2 }' "$ROOT/pairs" | sort -g | awk '{ r[NR] = $1 } END { printf ", ratio %.2f (median of %d pairs; goal <= 1.5)\n", r[int((NR + 1) / 2)], NR }'
else
  echo "  switch by URL: skipped, $forwarder is not built"
fi
