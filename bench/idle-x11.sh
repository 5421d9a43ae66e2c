#!/usr/bin/env bash
# Measures the app on a real X11 desktop (Xvfb with openbox), each figure beside its goal:
#  1. a desktop of 4 desktops and CLIENTS client windows, the app started with a fresh HOME
#     (onboarding done, window tiling on, the grid on Ctrl+Alt+G and the left half on
#     Ctrl+Alt+H) and left alone: after a settle, over IDLE_SECONDS, the CPU time and the
#     wakeups (voluntary and involuntary context switches) of every thread (the app's and its
#     clip decoder helpers'), RSS and PSS;
#  2. the quick switcher's hotkey (Super+0 through XTEST) until its panel is mapped, ROUNDS times;
#  3. a window move round trip, PAIRS pairs in turn: the app's left-half hotkey played through
#     XTEST until the window's last ConfigureNotify, against `wmctrl -r TITLE -e` from its start
#     until the same;
#  4. the idle figures again after the grid was opened (Ctrl+Alt+G) and closed (Escape);
#  5. a switch by URL through the forwarder against `wmctrl -s`, PAIRS pairs in turn, each timed
#     as a whole process and until the window manager's _NET_CURRENT_DESKTOP changes;
#  6. scaling: the idle figures, a switch by URL (until _NET_CURRENT_DESKTOP changes) and the X
#     requests the app makes for one switch (counted through xtrace, when installed) on fresh
#     desktops of 4 and 32 desktops with 5 and 100 client windows (SCALE=0 leaves this out);
#  7. the first start: the welcome window with its clips playing (alone, then beside HOGS busy
#     loops, one per core unless told), then wholly covered by another window, then the memory
#     kept once it closed and once the settings window was opened and closed, beside the app
#     of 1. that never showed them (WELCOME=0 leaves this out).
# Usage: bench/idle-x11.sh [path/to/wendlow]   (default: the optimised build-bench/src/app/wendlow);
# scripts/bench runs it with the others, or alone as scripts/bench idle-x11. Events are timed by
# wendlow_bench_event_probe from the same build (bench/EventProbe.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build-bench/src/app/wendlow}")
BUILD=$(realpath "$(dirname "$BIN")/../..")
PROBE=${PROBE:-$BUILD/bench/wendlow_bench_event_probe}
FORWARDER=$(dirname "$BIN")/wendlow-open
IDLE_SECONDS=${IDLE_SECONDS:-60}
SETTLE_SECONDS=${SETTLE_SECONDS:-5}
CLIENTS=${CLIENTS:-5}
PAIRS=${PAIRS:-10}
ROUNDS=${ROUNDS:-10}
SCALE=${SCALE:-1}
WELCOME=${WELCOME:-1}
WELCOME_SECONDS=${WELCOME_SECONDS:-24}   # three turns of the cards' border light (one each 8 s)
HOGS=${HOGS:-$(nproc)}
GOAL_CPU=0.1      # % of one core
GOAL_WAKEUPS=15   # per second
GOAL_RSS=40       # MB
MOVE_TITLE="wendlow move target"

for tool in Xvfb openbox wmctrl xmessage xdotool xterm; do
  command -v "$tool" >/dev/null || { echo "idle-x11: skipped, $tool is not installed"; exit 0; }
done
[ -x "$PROBE" ] || { echo "idle-x11: skipped, $PROBE is not built"; exit 0; }

ROOT=$(mktemp -d)
pids=()
stop_all() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
trap 'stop_all; rm -rf "$ROOT"' EXIT

# The median of the numbers read, one a line; a run that failed ("nan") does not count.
median() { grep -v nan | sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print "nan" }'; }
ms() { awk '{ printf "%.1f", $1 / 1000 }'; }

# A fresh X session: Xvfb, openbox with $1 desktops, $2 client windows, the settings file; sets
# DISPLAY, HOME and the app's folders, and LOG. The first display tried is FIRST_DISPLAY (90);
# XVFB_ARGS go to the server.
start_desktop() {
  local desktops=$1 clients=$2 display=${FIRST_DISPLAY:-90}
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  # shellcheck disable=SC2086
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp ${XVFB_ARGS:-} >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 1 200); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

  local home=$ROOT/home-$desktops-$clients
  rm -rf "$home"
  export HOME=$home XDG_RUNTIME_DIR=$home/run WENDLOW_PLATFORM=x11 QT_QPA_PLATFORM=xcb
  export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
  unset WAYLAND_DISPLAY
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Wendlow" && chmod 700 "$XDG_RUNTIME_DIR"
  LOG=$XDG_STATE_HOME/Wendlow/wendlow.log
  # Onboarding and the tours done, as on a desktop in daily use (they would play clips
  # otherwise); tiling on, the grid on Ctrl+Alt+G (G is key 5, Control and Option 6144) and the
  # left half on Ctrl+Alt+H (key 4): openbox keeps Ctrl+Alt+arrows for itself.
  local shortcuts
  shortcuts=$(printf '{"layout.picker": {"keyCode": 5, "modifiers": 6144}, "snap.left": {"keyCode": 4, "modifiers": 6144}}' | base64 -w0)
  # A first start ($3 = first) keeps the onboarding to come.
  local done=true
  [ "${3:-}" = first ] && done=false
  cat >"$XDG_CONFIG_HOME/Wendlow/com.corvalen.wendlow.json" <<EOF
{"hasCompletedOnboarding": {"t": "bool", "v": $done},
 "tiling.enabled": {"t": "bool", "v": true},
 "tiling.shortcuts": {"t": "data", "v": "$shortcuts"},
 "tiling.gridTourSeen.v1": {"t": "bool", "v": true},
 "tiling.sideTrayIntroductionSeen.v1": {"t": "bool", "v": true},
 "switcher.tourSeen.v1": {"t": "bool", "v": true}}
EOF

  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
  wmctrl -n "$desktops"
  for i in $(seq 1 "$clients"); do
    xmessage -geometry "+$((i % 40 * 30))+$((i % 25 * 30))" "client $i" >/dev/null 2>&1 &
    pids+=($!)
  done
  for _ in $(seq 1 400); do
    [ "$(wmctrl -l 2>/dev/null | wc -l)" -ge "$clients" ] && break
    sleep 0.05
  done
}

# Starts the app (through the command given before it, if any) and waits for its launch; sets app.
start_app() {
  rm -f "$LOG"
  "$@" "$BIN" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  for _ in $(seq 1 600); do grep -q "Application launch complete" "$LOG" 2>/dev/null && break; sleep 0.05; done
  grep -q "Application launch complete" "$LOG" 2>/dev/null || { echo "idle-x11: the app did not finish launching" >&2; exit 1; }
  # Under xtrace the app is a child of the tracer.
  if [ $# -gt 0 ]; then app=$(pgrep -n -f -x "$BIN" || true); fi
  sleep "$SETTLE_SECONDS"
}

# The app and its live child processes (the clip decoder helpers), which work for it.
app_processes() { echo "$app"; pgrep -P "$app" || true; }
# "tid name switches" for every thread of the app and its children.
switches() {
  local p
  for t in $(for p in $(app_processes); do echo /proc/"$p"/task/*; done); do
    local name v n
    # A thread may end between the listing and the reads.
    name=$({ tr ' ' '_' <"$t/comm"; } 2>/dev/null) || continue
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    [ -n "$v" ] && [ -n "$n" ] || continue
    echo "$(basename "$t") $name $((v + n))"
  done
}
# CPU ticks of the app, its children that ended (waited for) and those still running.
cpu_ticks() {
  local p total
  total=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$app/stat")
  for p in $(pgrep -P "$app" || true); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# Idle figures over $1 seconds; with $2 = threads, the wakeups of each thread too. Sets
# IDLE_WAKEUPS, IDLE_CPU, RSS_MB and PSS_MB and prints them.
measure_idle() {
  local seconds=$1 before_cpu after_cpu
  before_cpu=$(cpu_ticks)
  switches >"$ROOT/before"
  sleep "$seconds"
  after_cpu=$(cpu_ticks)
  switches >"$ROOT/after"
  if [ "${2:-}" = threads ]; then
    awk -v s="$seconds" 'NR == FNR { seen[$1] = $3; next }
      { d = $3 - (($1 in seen) ? seen[$1] : 0); if (d > 0) printf "    thread %-8s %-20s %7.2f wakeups/s\n", $1, $2, d / s }' \
      "$ROOT/before" "$ROOT/after"
  fi
  IDLE_WAKEUPS=$(awk -v s="$seconds" 'NR == FNR { seen[$1] = $3; next }
    { total += $3 - (($1 in seen) ? seen[$1] : 0) } END { printf "%.2f", total / s }' "$ROOT/before" "$ROOT/after")
  IDLE_CPU=$(awk -v t=$((after_cpu - before_cpu)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%.3f", 100 * t / hz / s }')
  RSS_MB=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$app/status")
  PSS_MB=$(awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' "/proc/$app/smaps_rollup" 2>/dev/null || echo 0)
  echo "  wakeups: $IDLE_WAKEUPS /s (goal < $GOAL_WAKEUPS)   CPU: $IDLE_CPU % of one core (goal < $GOAL_CPU)"
  echo "  RSS: $RSS_MB MB (goal < $GOAL_RSS)   PSS: $PSS_MB MB"
}

# Switches by URL against `wmctrl -s`, PAIRS pairs in turn to two other desktops, each until the
# window manager's _NET_CURRENT_DESKTOP changes; prints the medians and their ratio.
switch_pairs() {
  : >"$ROOT/switch"
  local url wm
  for _ in $(seq 1 "$PAIRS"); do
    url=$("$PROBE" --property _NET_CURRENT_DESKTOP -- "$FORWARDER" 'wendlow://switch?space=3' | cut -d' ' -f1) || url=nan
    wm=$("$PROBE" --property _NET_CURRENT_DESKTOP -- wmctrl -s 1 | cut -d' ' -f1) || wm=nan
    echo "$url $wm" >>"$ROOT/switch"
  done
  SWITCH_URL=$(cut -d' ' -f1 "$ROOT/switch" | median | ms)
  SWITCH_WMCTRL=$(cut -d' ' -f2 "$ROOT/switch" | median | ms)
  SWITCH_RATIO=$(grep -v nan "$ROOT/switch" | awk '{ print $1 / $2 }' | median)
  printf "  switch by URL until the desktop changes: %s ms, wmctrl -s: %s ms, ratio %.2f (median of %d pairs; goal <= 1.5)\n" \
    "$SWITCH_URL" "$SWITCH_WMCTRL" "$SWITCH_RATIO" "$PAIRS"
}

# Another script (bench/switcher-x11.sh) sources this one for its helpers alone.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

echo "idle-x11: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cpus"

# ---- 1. Idle on a small desktop
start_desktop 4 "$CLIENTS"
xterm -T "$MOVE_TITLE" -geometry 80x24+900+300 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do wmctrl -l | grep -q "$MOVE_TITLE" && break; sleep 0.05; done
start_app
echo "idle on X11 (Xvfb + openbox, 4 desktops, $((CLIENTS + 1)) client windows), $IDLE_SECONDS s after a ${SETTLE_SECONDS} s settle:"
measure_idle "$IDLE_SECONDS" threads

# ---- 2. The hotkey until the panel is mapped (MapNotify, from the key played through XTEST);
# the same key closes it again. bench/switcher-x11.sh times it to its first drawing too, beside
# its floor, quiet and busy.
: >"$ROOT/hotkey"
for _ in $(seq 1 "$ROUNDS"); do
  "$PROBE" --map --key super+0 | cut -d' ' -f1 >>"$ROOT/hotkey" || echo nan >>"$ROOT/hotkey"
  sleep 0.6
  xdotool key super+0
  sleep 0.8
done
echo "  hotkey -> switcher mapped: $(median <"$ROOT/hotkey" | ms) ms median of $ROUNDS"
NEVER_SHOWN_RSS=$RSS_MB

# ---- 3. A window move round trip. The window is made active (the hotkey moves the active
# window) and the two moves take it between the left half and a place to the right, so each
# one changes its frame. The last ConfigureNotify of a burst counts (a move and a resize may come
# apart); the burst ends after 150 ms without one.
window=$(xdotool search --name "$MOVE_TITLE" | head -n1)
wmctrl -a "$MOVE_TITLE"
sleep 0.5
: >"$ROOT/move"
for _ in $(seq 1 "$PAIRS"); do
  key=$("$PROBE" --configure "$window" --quiet-ms 150 --key ctrl+alt+h | cut -d' ' -f2) || key=nan
  sleep 0.2
  wm=$("$PROBE" --configure "$window" --quiet-ms 150 -- wmctrl -r "$MOVE_TITLE" -e 0,1000,200,700,500 | cut -d' ' -f2) || wm=nan
  sleep 0.2
  echo "$key $wm" >>"$ROOT/move"
done
if grep -q nan "$ROOT/move"; then
  echo "  move round trip: $(grep -c nan "$ROOT/move") of $PAIRS pairs had a move that never came"
fi
printf "  move by hotkey until the last ConfigureNotify: %s ms, wmctrl -r -e: %s ms, ratio %.2f (median of %d pairs; goal <= 1.2)\n" \
  "$(cut -d' ' -f1 "$ROOT/move" | median | ms)" "$(cut -d' ' -f2 "$ROOT/move" | median | ms)" \
  "$(grep -v nan "$ROOT/move" | awk '{ print $1 / $2 }' | median)" "$(grep -vc nan "$ROOT/move")"

# ---- 4. Idle after the grid was opened and closed once.
xdotool key ctrl+alt+g
opened=no
for _ in $(seq 1 200); do
  [ -n "$(xdotool search --onlyvisible --class wendlow 2>/dev/null)" ] && { opened=yes; break; }
  sleep 0.02
done
sleep 1.5
xdotool key Escape
sleep "$SETTLE_SECONDS"
if [ "$(xdotool search --onlyvisible --class wendlow 2>/dev/null)" ]; then opened="$opened, still shown after Escape"; fi
echo "idle after the grid was opened (by Ctrl+Alt+G: $opened) and closed, over $IDLE_SECONDS s:"
measure_idle "$IDLE_SECONDS" threads

# ---- 5. A switch by URL (the forwarder beside the app, as the desktop entry runs it) against
# `wmctrl -s`, each timed as a whole process, and then until the desktop changes.
if [ -x "$FORWARDER" ]; then
  : >"$ROOT/pairs"
  for _ in $(seq 1 "$PAIRS"); do
    t0=$(date +%s%N); "$FORWARDER" 'wendlow://switch?space=3' >/dev/null 2>&1; t1=$(date +%s%N)
    wmctrl -s 1; t2=$(date +%s%N)
    echo "$(((t1 - t0) / 1000)) $(((t2 - t1) / 1000))" >>"$ROOT/pairs"
  done
  printf "  switch by URL as a process: %s ms, wmctrl -s: %s ms, ratio %.2f (median of %d pairs; goal <= 1.5)\n" \
    "$(cut -d' ' -f1 "$ROOT/pairs" | median | ms)" "$(cut -d' ' -f2 "$ROOT/pairs" | median | ms)" \
    "$(awk '{ print $1 / $2 }' "$ROOT/pairs" | median)" "$PAIRS"
  switch_pairs
else
  echo "  switch by URL: skipped, $FORWARDER is not built"
fi
stop_all

# ---- 7. The first start: the welcome window and what it leaves behind.
# Waits until a window named $1 is mapped (or gone with $2 = gone); false after 15 s.
wait_window() {
  for _ in $(seq 1 300); do
    if [ "${2:-}" = gone ]; then wmctrl -l | grep -q "$1" || return 0
    else wmctrl -l | grep -q "$1" && return 0; fi
    sleep 0.05
  done
  return 1
}
if [ "$WELCOME" = 1 ]; then
  start_desktop 4 "$CLIENTS" first
  start_app
  if wait_window "Welcome to Wendlow"; then
    # Past the intro (its last beat, the second card's border light, comes at 5.2 s): what
    # counts is the page at rest, two clips playing and the border light turning.
    sleep 6
    echo "first start, the welcome page shown with its clips playing, over $WELCOME_SECONDS s:"
    measure_idle "$WELCOME_SECONDS" threads
    SHOWN_CPU=$IDLE_CPU SHOWN_WAKEUPS=$IDLE_WAKEUPS
    # The same with a busy loop on every core beside it, as on a machine under load.
    hogs=()
    for _ in $(seq 1 "$HOGS"); do sh -c 'while :; do :; done' & hogs+=($!); pids+=($!); done
    sleep 1
    echo "the same with $HOGS busy loops beside it (load average $(cut -d' ' -f1 /proc/loadavg)):"
    measure_idle "$WELCOME_SECONDS" threads
    HOGGED_CPU=$IDLE_CPU HOGGED_WAKEUPS=$IDLE_WAKEUPS
    kill "${hogs[@]}" 2>/dev/null || true
    wait "${hogs[@]}" 2>/dev/null || true
    xterm -T "wendlow cover" -geometry 400x120+0+0 >/dev/null 2>&1 &
    pids+=($!)
    wait_window "wendlow cover" && wmctrl -r "wendlow cover" -b add,maximized_vert,maximized_horz && wmctrl -a "wendlow cover"
    sleep 2
    echo "the welcome window wholly covered by another window, over $WELCOME_SECONDS s:"
    measure_idle "$WELCOME_SECONDS"
    COVERED_CPU=$IDLE_CPU
    wmctrl -c "Welcome to Wendlow"
    wait_window "Welcome to Wendlow" gone || echo "  the welcome window did not close"
    sleep "$SETTLE_SECONDS"
    echo "after the welcome window closed:"
    measure_idle 5
    WELCOME_RSS=$RSS_MB
    # A later start opens the settings window in the running app.
    "$BIN" >/dev/null 2>&1 || true
    if wait_window "Wendlow Settings"; then
      sleep 2
      wmctrl -c "Wendlow Settings"
      wait_window "Wendlow Settings" gone || echo "  the settings window did not close"
      sleep "$SETTLE_SECONDS"
      echo "after the settings window opened and closed:"
      measure_idle 5
    else
      echo "  the settings window did not open"
    fi
    printf "  welcome page playing: %s %% of one core, %s wakeups/s (goal < 10 %%); with busy loops: %s %%, %s wakeups/s; covered: %s %% (goal about 0)\n" \
      "$SHOWN_CPU" "$SHOWN_WAKEUPS" "$HOGGED_CPU" "$HOGGED_WAKEUPS" "$COVERED_CPU"
    printf "  RSS after the welcome window closed: %s MB, then after the settings window: %s MB; never shown (1.): %s MB (goal <= +5 MB)\n" \
      "$WELCOME_RSS" "$RSS_MB" "${NEVER_SHOWN_RSS:-?}"
  else
    echo "first start: the welcome window did not show"
  fi
  stop_all
fi

# ---- 6. Scaling: fresh desktops, one app each.
[ "$SCALE" = 1 ] || exit 0
[ -x "$FORWARDER" ] || { echo "scaling: skipped, $FORWARDER is not built"; exit 0; }
command -v xtrace >/dev/null || echo "scaling: X requests not counted, xtrace is not installed"
requests_sent() { grep -c -E '^[0-9]+:<:[0-9a-f]+:' "$ROOT/xtrace" || true; }
rows=()
for size in "4 5" "32 5" "4 100" "32 100"; do
  read -r desktops clients <<<"$size"
  start_desktop "$desktops" "$clients"
  start_app
  echo "scaling: $desktops desktops, $clients client windows, idle over $IDLE_SECONDS s:"
  measure_idle "$IDLE_SECONDS"
  switch_pairs
  requests=-
  if command -v xtrace >/dev/null; then
    # The app again, its X connections through xtrace: the requests of the second after the
    # switch, less those of the second before it.
    kill -TERM "$app"; wait "$app" 2>/dev/null || true
    wmctrl -s 0
    fake=$((${DISPLAY#:} + 50))
    start_app xtrace -n -d "$DISPLAY" -D ":$fake" -o "$ROOT/xtrace" --
    r0=$(requests_sent)
    sleep 1
    r1=$(requests_sent)
    "$FORWARDER" 'wendlow://switch?space=3' >/dev/null 2>&1
    sleep 1
    r2=$(requests_sent)
    requests=$((r2 - r1 - (r1 - r0)))
    echo "  X requests of one switch by URL: $requests"
  fi
  rows+=("$(printf '| %3d | %4d | %6s | %6s | %5s | %5s | %7s | %8s | %6s |' "$desktops" "$clients" "$IDLE_WAKEUPS" \
    "$IDLE_CPU" "$RSS_MB" "$PSS_MB" "$SWITCH_URL" "$SWITCH_WMCTRL" "$requests")")
  stop_all
done
echo "scaling (idle over $IDLE_SECONDS s; switch until _NET_CURRENT_DESKTOP changes, median of $PAIRS):"
echo "| desktops | windows | wakeups/s | CPU % | RSS MB | PSS MB | switch by URL ms | wmctrl -s ms | X requests per switch |"
printf '%s\n' "${rows[@]}"
