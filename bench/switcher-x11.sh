#!/usr/bin/env bash
# Times what a user waits for after a hotkey on a real X11 desktop (Xvfb with openbox), each
# figure beside its floor measured in the same run, quiet and busy (a CPU hog on every core):
#  1. Super+0 until the quick switcher's panel is mapped (MapNotify) and until its first drawing
#     after the Expose (XDamage): the first open after the app started, then ROUNDS later opens,
#     each in turn with the floor, a minimal xcb window mapped on Super+9
#     (wendlow_bench_hotkey_window, bench/HotkeyWindowReference.cpp);
#  2. smart arrange (the grid opened by Ctrl+Alt+G, then Super+Return) until the first and the
#     last client window moves (a ConfigureNotify of a client window with another place or size;
#     the burst ends after 300 ms without a notice), ROUNDS times on ARRANGE_CLIENTS scattered
#     windows, beside a layout hotkey (Arrange: Quarters on Ctrl+Alt+J) the same way; the glide
#     is the time from the first move to the last, the last notice also counts the placement
#     after the glide, which asks for frames the windows already have. ARRANGE_PIN=0,1 runs the
#     app on those cores only (taskset).
# Prints the medians, the 95th percentiles and the ratios to the floor with their goals.
# Usage: bench/switcher-x11.sh [path/to/wendlow]   (default: build-bench/src/app/wendlow);
# scripts/bench runs it with the others, or alone as scripts/bench switcher-x11.
# PIN=0,1 runs the app and the reference on those cores only (taskset), as on a two-core
# machine; ARRANGE=0 leaves out smart arrange, SWITCHER=0 the switcher.
set -euo pipefail
source "$(dirname "$0")/idle-x11.sh"
REFERENCE=${REFERENCE:-$BUILD/bench/wendlow_bench_hotkey_window}
ARRANGE_CLIENTS=${ARRANGE_CLIENTS:-8}
PIN=${PIN:-}
pinned=()
[ -n "$PIN" ] && pinned=(taskset -c "$PIN")
[ -x "$REFERENCE" ] || { echo "switcher-x11: skipped, $REFERENCE is not built"; exit 0; }

# The 95th percentile of the numbers read, one a line (nearest rank).
p95() { grep -v nan | sort -g | awk '{ a[NR] = $1 } END { if (NR) { i = int(NR * 0.95 + 0.999); if (i > NR) i = NR; print a[i] } else print "nan" }'; }
# "median (p95 P)" in ms of column $1 of file $2.
stat_ms() { echo "$(cut -d' ' -f"$1" "$2" | median | ms) (p95 $(cut -d' ' -f"$1" "$2" | p95 | ms))"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "nan" }'; }
col_median() { cut -d' ' -f"$1" "$2" | median; }

hogs=()
start_load() {
  for _ in $(seq 1 "$(nproc)"); do
    sh -c 'while :; do :; done' &
    hogs+=($!)
  done
}
stop_load() {
  for p in "${hogs[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${hogs[@]}"; do wait "$p" 2>/dev/null || true; done
  hogs=()
}
trap 'stop_load; stop_all; rm -rf "$ROOT"' EXIT

# The settings of start_desktop, its shortcuts with Arrange: Quarters on Ctrl+Alt+J (J is key 38)
# beside the grid's.
settings_with_layout_hotkey() {
  local shortcuts
  shortcuts=$(printf '{"layout.picker": {"keyCode": 5, "modifiers": 6144}, "arrange.quarters": {"keyCode": 38, "modifiers": 6144}}' | base64 -w0)
  sed -i "s|\"tiling.shortcuts\": {\"t\": \"data\", \"v\": \"[^\"]*\"}|\"tiling.shortcuts\": {\"t\": \"data\", \"v\": \"$shortcuts\"}|" \
    "$XDG_CONFIG_HOME/Wendlow/com.corvalen.wendlow.json"
  grep -q "$shortcuts" "$XDG_CONFIG_HOME/Wendlow/com.corvalen.wendlow.json"
}

# One open by chord $1: "mapped painted" in microseconds (nan nan when it did not show), then the
# same chord closes it again.
open_once() {
  local times
  times=$("$PROBE" --map --damage --timeout-ms 3000 --key "$1" 2>/dev/null) || times="nan nan"
  echo "$times"
  sleep 0.3
  xdotool key "$1"
  sleep 0.5
}

# The switcher and its floor under the load $1 (quiet or busy), on a fresh app.
switcher_rows=()
measure_switcher() {
  local load=$1 first
  [ "$load" = busy ] && start_load
  start_app "${pinned[@]}"
  first=$(open_once super+0)
  : >"$ROOT/app-$load"
  : >"$ROOT/ref-$load"
  for _ in $(seq 1 "$ROUNDS"); do
    open_once super+0 >>"$ROOT/app-$load"
    open_once super+9 >>"$ROOT/ref-$load"
  done
  stop_load
  kill -TERM "$app"; wait "$app" 2>/dev/null || true
  local app_map app_paint ref_map ref_paint
  app_map=$(col_median 1 "$ROOT/app-$load"); app_paint=$(col_median 2 "$ROOT/app-$load")
  ref_map=$(col_median 1 "$ROOT/ref-$load"); ref_paint=$(col_median 2 "$ROOT/ref-$load")
  echo "switcher, $load ($ROUNDS opens after the first; load average $(cut -d' ' -f1 /proc/loadavg)):"
  echo "  first open: mapped $(echo "$first" | cut -d' ' -f1 | ms) ms, painted $(echo "$first" | cut -d' ' -f2 | ms) ms"
  echo "  Super+0 -> mapped:  $(stat_ms 1 "$ROOT/app-$load") ms; floor $(stat_ms 1 "$ROOT/ref-$load") ms; ratio $(ratio "$app_map" "$ref_map") (goal <= 3)"
  echo "  Super+0 -> painted: $(stat_ms 2 "$ROOT/app-$load") ms; floor $(stat_ms 2 "$ROOT/ref-$load") ms; ratio $(ratio "$app_paint" "$ref_paint") (goal <= 5)"
  switcher_rows+=("$(printf '| %-5s | %s | %s | %s | %s | %s |' "$load" "$(echo "$first" | cut -d' ' -f2 | ms)" \
    "$(stat_ms 1 "$ROOT/app-$load")" "$(stat_ms 1 "$ROOT/ref-$load")" "$(stat_ms 2 "$ROOT/app-$load")" "$(stat_ms 2 "$ROOT/ref-$load")")")
}

# The client windows of start_desktop (xmessage), their ids joined by ",".
client_windows() { xdotool search --class xmessage | xargs printf '0x%x\n' | paste -sd,; }

# The client windows scattered over the screen, round $1 choosing the places.
scatter() {
  local i=0 id
  for id in $(client_windows | tr , ' '); do
    wmctrl -i -r "$id" -e "0,$(((i * 131 + $1 * 57) % 1200 + 20)),$(((i * 71 + $1 * 43) % 500 + 40)),$((300 + (i * 37 + $1 * 11) % 300)),$((200 + (i * 29) % 200))"
    i=$((i + 1))
  done
  sleep 0.5
}

# Smart arrange against the layout hotkey, ROUNDS each: "first last" moves in microseconds.
measure_arrange() {
  local clients
  clients=$(client_windows)
  : >"$ROOT/smart"
  : >"$ROOT/layout"
  for round in $(seq 1 "$ROUNDS"); do
    scatter "$round"
    xdotool key ctrl+alt+g
    sleep 0.8
    "$PROBE" --configure "$clients" --changes --quiet-ms 300 --timeout-ms 5000 --key super+Return >>"$ROOT/smart" 2>/dev/null || echo "nan nan nan nan" >>"$ROOT/smart"
    sleep 0.3
    xdotool key Escape
    sleep 0.5
    scatter "$((round + 50))"
    "$PROBE" --configure "$clients" --changes --quiet-ms 300 --timeout-ms 5000 --key ctrl+alt+j >>"$ROOT/layout" 2>/dev/null || echo "nan nan nan nan" >>"$ROOT/layout"
    sleep 0.3
  done
  # Column 5: the glide, from the first move to the last.
  for f in smart layout; do awk '{ print $0, ($1 == "nan" ? "nan" : $2 - $1) }' "$ROOT/$f" >"$ROOT/$f.glide"; done
  echo "smart arrange, $ARRANGE_CLIENTS windows ($ROUNDS rounds; app on cores ${ARRANGE_PIN:-all}; load average $(cut -d' ' -f1 /proc/loadavg)):"
  echo "  Super+Return -> first move: $(stat_ms 1 "$ROOT/smart.glide") ms (goal < 50), last move: $(stat_ms 2 "$ROOT/smart.glide") ms, glide: $(stat_ms 5 "$ROOT/smart.glide") ms (goal <= 350), last notice: $(stat_ms 4 "$ROOT/smart.glide") ms"
  echo "  layout hotkey -> first move: $(stat_ms 1 "$ROOT/layout.glide") ms, last move: $(stat_ms 2 "$ROOT/layout.glide") ms, last notice: $(stat_ms 4 "$ROOT/layout.glide") ms"
  if grep -q nan "$ROOT/smart" "$ROOT/layout"; then echo "  $(grep -c nan "$ROOT/smart") smart and $(grep -c nan "$ROOT/layout") layout rounds moved nothing"; fi
}

echo "switcher-x11: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cpus${PIN:+, the app and the reference on cpus $PIN}"
if [ "${SWITCHER:-1}" = 1 ]; then
start_desktop 4 "$CLIENTS"
if ! { "$PROBE" --map --damage --timeout-ms 1 -- true 2>&1 || true; } | grep -q "did not come"; then
  echo "switcher-x11: skipped, the probe has no XDamage (install libxcb-damage0-dev and build again)"
  exit 0
fi
"${pinned[@]}" "$REFERENCE" super+9 >"$ROOT/reference.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do grep -q ready "$ROOT/reference.out" 2>/dev/null && break; sleep 0.05; done
grep -q ready "$ROOT/reference.out" || { echo "switcher-x11: the reference window did not start: $(cat "$ROOT/reference.out")"; exit 1; }
measure_switcher quiet
measure_switcher busy
echo "| load | first open painted ms | Super+0 -> mapped ms | floor mapped ms | Super+0 -> painted ms | floor painted ms |"
printf '%s\n' "${switcher_rows[@]}"
stop_all
fi

[ "${ARRANGE:-1}" = 1 ] || exit 0
start_desktop 4 "$ARRANGE_CLIENTS"
settings_with_layout_hotkey
start_app ${ARRANGE_PIN:+taskset -c "$ARRANGE_PIN"}
measure_arrange
