#!/usr/bin/env bash
# Measures the running app as a process, headless on the simulated desktop:
#  - the time from process start to "Application launch complete" (median of RUNS starts),
#    taken from the log line's own time stamp against the moment the process was started;
#  - the CPU time the app uses while idle over IDLE_SECONDS (after a 2 s settle).
# Usage: bench/measure-app.sh [path/to/wendlow]   (default: the optimised build-bench/src/app/wendlow)
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build-bench/src/app/wendlow}
RUNS=${RUNS:-7}
IDLE_SECONDS=${IDLE_SECONDS:-60}

ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export HOME=$ROOT XDG_RUNTIME_DIR=$ROOT/run QT_QPA_PLATFORM=offscreen WENDLOW_PLATFORM=sim
unset XDG_STATE_HOME XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
LOG=$ROOT/.local/state/Wendlow/wendlow.log

now_ms() { date +%s%3N; }

# Starts the app and waits for the launch line; sets PID and LAUNCH_MS.
start_app() {
  rm -f "$LOG"
  local started
  started=$(now_ms)
  "$BIN" >/dev/null 2>&1 &
  PID=$!
  local line=""
  for _ in $(seq 1 1000); do
    line=$(grep -m1 "Application launch complete" "$LOG" 2>/dev/null || true)
    [ -n "$line" ] && break
    sleep 0.01
  done
  [ -n "$line" ] || { echo "the app did not finish launching" >&2; kill -TERM $PID; exit 1; }
  local stamp=${line:1:23}
  LAUNCH_MS=$(( $(date -d "$stamp" +%s%3N) - started ))
}

stop_app() {
  kill -TERM "$1"
  while kill -0 "$1" 2>/dev/null; do sleep 0.01; done
  tail -n1 "$LOG" | grep -q "Shutdown complete" || { echo "the log does not end with Shutdown complete" >&2; exit 1; }
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

times=()
for _ in $(seq 1 "$RUNS"); do
  start_app
  times+=("$LAUNCH_MS")
  stop_app "$PID"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (RUNS + 1) / 2 ))p")
echo "launch: process start to \"Application launch complete\": median ${median} ms over $RUNS runs (all: $(echo $sorted | tr '\n' ' '))"

start_app
sleep 2
before=$(cpu_ticks "$PID")
sleep "$IDLE_SECONDS"
after=$(cpu_ticks "$PID")
hz=$(getconf CLK_TCK)
awk -v t=$(( after - before )) -v hz="$hz" -v s="$IDLE_SECONDS" \
  'BEGIN { printf "idle: %.2f s of CPU over %d s = %.2f%% of one core\n", t / hz, s, 100 * t / hz / s }'
stop_app "$PID"
