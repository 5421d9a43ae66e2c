#!/usr/bin/env bash
# Measures what a user waits for at the start and what the app keeps in memory, on a real X11
# desktop (Xvfb with openbox and a tray of its own, wendlow_bench_tray_host), each figure
# beside its reference measured in the same run:
#  1. start to the tray icon docked (the tray's dock request against the moment the process
#     was started), and to the icon first showing what its owner drew where the tray sees
#     drawings (XDamage; the app docks a blank icon first, which does not count), the app
#     against a bare Qt 6 tray program (wendlow_bench_bare_tray), RUNS pairs in turn after one
#     start of each not counted;
#  2. start until the app has written its state file, with 1,000 notes in its store against an
#     empty store, RUNS pairs in turn (each start in a mount namespace of its own with a private
#     /tmp, where the file is written, so other apps on the machine do not count);
#  3. memory (RSS and PSS, median of MEM_RUNS starts): the app with its icon docked and the
#     Space's note window open (Ctrl+Alt+N), the bare tray program docked, the app without a
#     tray or a note; then the app's memory before and after the settings window's first open
#     and close.
# Usage: bench/start-x11.sh [path/to/wendlow]   (default: the optimised build-bench/src/app/wendlow);
# PARTS names the figures to measure (all three by default); scripts/bench start-x11 builds the
# benchmarks and runs it. Under `taskset -c 0,1 bench/start-x11.sh` everything it starts (the X
# session, the tray, the app and its reference) shares the same two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build-bench/src/app/wendlow}")
BUILD=$(realpath "$(dirname "$BIN")/../..")
HOST=$BUILD/bench/wendlow_bench_tray_host
BARE=$BUILD/bench/wendlow_bench_bare_tray
RUNS=${RUNS:-7}
MEM_RUNS=${MEM_RUNS:-3}
NOTES=${NOTES:-1000}
SETTLE_SECONDS=${SETTLE_SECONDS:-5}
PARTS=${PARTS:-dock memory notes}
GOAL_TRAY_RATIO=1.2
GOAL_NOTES_RATIO=1.3
GOAL_RSS=40          # MB, icon docked and the note window open
GOAL_SETTINGS_KEPT=5  # MB

for tool in Xvfb openbox wmctrl xdotool python3; do
  command -v "$tool" >/dev/null || { echo "start-x11: skipped, $tool is not installed"; exit 0; }
done
for built in "$HOST" "$BARE"; do
  [ -x "$built" ] || { echo "start-x11: skipped, $built is not built"; exit 0; }
done

ROOT=$(mktemp -d)
# Whatever this script started in the background (the X session, the tray, an app) ends with it.
trap 'kill -TERM $(jobs -p) 2>/dev/null; wait; rm -rf "$ROOT"' EXIT

median() { grep -v nan | sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)]; else print "nan" }'; }
now_ns() { date +%s%N; }

# One X session for the whole run: Xvfb, openbox with 4 desktops and one client window.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=":$display"
for _ in $(seq 1 200); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
for _ in $(seq 1 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -n 4
# No session bus: both programs dock through XEmbed, and neither waits on a bus that is not there.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$ROOT/no-bus"
export WENDLOW_PLATFORM=x11 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

# A HOME for the app ($1 names it), onboarding and tours done as on a desktop in daily use.
make_home() {
  local home=$ROOT/home-$1
  mkdir -p "$home/run" "$home/config/Wendlow" && chmod 700 "$home/run"
  cat >"$home/config/Wendlow/com.corvalen.wendlow.json" <<EOF
{"hasCompletedOnboarding": {"t": "bool", "v": true},
 "tiling.gridTourSeen.v1": {"t": "bool", "v": true},
 "tiling.sideTrayIntroductionSeen.v1": {"t": "bool", "v": true},
 "switcher.tourSeen.v1": {"t": "bool", "v": true}}
EOF
  echo "$home"
}
# Runs the rest of the line with HOME and the app's folders in $1, as the same process (so
# that $! of a background run is the program's own).
in_home() {
  local home=$1
  shift
  exec env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" "$@"
}

# The tray: started once, its dock lines in $ROOT/docks.
start_tray() {
  : >"$ROOT/docks"
  "$HOST" >>"$ROOT/docks" 2>/dev/null &
  tray=$!
  sleep 0.3
}
stop_tray() { kill -TERM "$tray" 2>/dev/null || true; wait "$tray" 2>/dev/null || true; }

# Starts "$@" in the background (sets started); waits for the next dock line and sets DOCKED
# to the milliseconds from the start to it, or nan after 20 s; then, where the tray sees
# drawings (XDamage), sets DRAWN to the milliseconds to the icon's first drawing, or nan.
started= DOCKED= DRAWN=
time_to_dock() {
  local before t0 line window drawn
  before=$(awk '$1 == "dock"' "$ROOT/docks" | wc -l)
  t0=$(now_ns)
  "$@" >/dev/null 2>&1 &
  started=$!
  for _ in $(seq 1 2000); do
    [ "$(awk '$1 == "dock"' "$ROOT/docks" | wc -l)" -gt "$before" ] && break
    sleep 0.01
  done
  line=$(awk '$1 == "dock"' "$ROOT/docks" | sed -n "$((before + 1))p")
  DOCKED=nan DRAWN=nan
  [ -n "$line" ] || return 0
  DOCKED=$(awk -v t0="$t0" '{ printf "%.1f", ($3 - t0) / 1e6 }' <<<"$line")
  window=$(cut -d' ' -f2 <<<"$line")
  for _ in $(seq 1 200); do
    drawn=$(awk -v w="$window" -v t0="$t0" '$1 == "drawn" && $2 == w && $3 > t0 { printf "%.1f", ($3 - t0) / 1e6; exit }' "$ROOT/docks")
    [ -n "$drawn" ] && { DRAWN=$drawn; break; }
    sleep 0.01
  done
  return 0
}
# Ends a program started by time_to_dock or start_app and waits for it.
end() { kill -TERM "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

memory() {  # "RSS PSS" in MB of process $1
  awk '/^VmRSS/ { printf "%.1f ", $2 / 1024 }' "/proc/$1/status"
  awk '/^Pss:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/smaps_rollup"
}

# Starts the app in home $1 and waits for its launch line; sets app.
start_app() {
  local home=$1 log=$1/state/Wendlow/wendlow.log
  rm -f "$log"
  in_home "$home" "$BIN" >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 1 600); do grep -q "Application launch complete" "$log" 2>/dev/null && break; sleep 0.05; done
  grep -q "Application launch complete" "$log" 2>/dev/null || { echo "start-x11: the app did not finish launching" >&2; exit 1; }
}
# The app's client windows mapped on the desktop (the window manager's list, by process).
app_windows() { wmctrl -lp | awk -v p="$app" '$3 == p' | wc -l; }
wait_windows() {  # until the app has $1 client windows mapped; false after 15 s
  for _ in $(seq 1 300); do [ "$(app_windows)" -eq "$1" ] && return 0; sleep 0.05; done
  return 1
}

part() { [[ " $PARTS " == *" $1 "* ]]; }

echo "start-x11: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cpus"

# ---- 1. Start to the tray icon docked.
dock_home=$(make_home dock)
if part dock; then
  start_tray
  : >"$ROOT/dock"
  for round in $(seq 0 "$RUNS"); do
    # Each start begins on a settled machine: what the one before started (the app's probes of
    # the desktop's settings) has ended.
    time_to_dock "$BARE"; end "$started"; bare=$DOCKED bare_drawn=$DRAWN; sleep 0.3
    time_to_dock in_home "$dock_home" "$BIN"; end "$started"; mine=$DOCKED mine_drawn=$DRAWN; sleep 0.3
    # The first start of each fills the caches and makes the app's stores; it does not count.
    [ "$round" -gt 0 ] && echo "$mine $bare $mine_drawn $bare_drawn" >>"$ROOT/dock"
  done
  DOCK_APP=$(cut -d' ' -f1 "$ROOT/dock" | median)
  DOCK_BARE=$(cut -d' ' -f2 "$ROOT/dock" | median)
  DOCK_RATIO=$(awk '$1 != "nan" && $2 != "nan" { print $1 / $2 }' "$ROOT/dock" | median)
  printf "start to the tray icon docked: app %s ms, bare Qt tray %s ms, ratio %.2f (median of %d pairs; goal <= %s)\n" \
    "$DOCK_APP" "$DOCK_BARE" "$DOCK_RATIO" "$RUNS" "$GOAL_TRAY_RATIO"
  # What the user sees: the icon's first drawing, where the tray can tell.
  if awk '$3 != "nan" && $4 != "nan" { found = 1 } END { exit !found }' "$ROOT/dock"; then
    printf "start to the tray icon drawn: app %s ms, bare Qt tray %s ms, ratio %.2f\n" \
      "$(cut -d' ' -f3 "$ROOT/dock" | median)" "$(cut -d' ' -f4 "$ROOT/dock" | median)" \
      "$(awk '$3 != "nan" && $4 != "nan" { print $3 / $4 }' "$ROOT/dock" | median)"
  fi
  stop_tray
fi

# ---- 3. Memory: the app docked with its note window open, the bare tray, the app alone.
if part memory; then
  start_tray
  : >"$ROOT/mem"
  for _ in $(seq 1 "$MEM_RUNS"); do
    start_app "$dock_home"
    sleep "$SETTLE_SECONDS"
    windows=$(app_windows)
    xdotool key ctrl+alt+n
    wait_windows $((windows + 1)) || echo "  the note window did not open" >&2
    sleep "$SETTLE_SECONDS"
    noted=$(memory "$app")
    end "$app"
    "$BARE" >/dev/null 2>&1 &
    bare=$!
    sleep "$SETTLE_SECONDS"
    echo "$noted $(memory "$bare")" >>"$ROOT/mem"
    end "$bare"
  done
  stop_tray
  alone_home=$(make_home alone)
  : >"$ROOT/settings"
  for _ in $(seq 1 "$MEM_RUNS"); do
    rm -rf "$alone_home"
    alone_home=$(make_home alone)
    start_app "$alone_home"
    sleep "$SETTLE_SECONDS"
    before=$(memory "$app")
    # A later start opens the settings window in the running app.
    windows=$(app_windows)
    (in_home "$alone_home" "$BIN" >/dev/null 2>&1) || true
    if wait_windows $((windows + 1)); then
      sleep 2
      wmctrl -c "Wendlow Settings"
      wait_windows "$windows" || true
    else
      echo "  the settings window did not open" >&2
    fi
    sleep "$SETTLE_SECONDS"
    echo "$before $(memory "$app")" >>"$ROOT/settings"
    end "$app"
  done
  col() { cut -d' ' -f"$2" "$ROOT/$1" | median; }
  echo "memory, median of $MEM_RUNS starts (RSS / PSS MB):"
  echo "  app, icon docked, the note window open: $(col mem 1) / $(col mem 2) (goal RSS < $GOAL_RSS)"
  echo "  bare Qt tray, docked:                   $(col mem 3) / $(col mem 4)"
  echo "  app without tray or note:               $(col settings 1) / $(col settings 2)"
  echo "  app after the settings window opened and closed: $(col settings 3) / $(col settings 4)," \
    "kept $(awk '{ print $3 - $1 }' "$ROOT/settings" | median) MB RSS (goal <= $GOAL_SETTINGS_KEPT)"
fi

# ---- 2. Start to the state file, 1,000 notes against none.
part notes || exit 0
empty_home=$(make_home empty)
notes_home=$(make_home notes)
# The notes as an older build kept them in the settings file, spread over the desktops (as the
# app named them at a first start) and a few Spaces gone; the next start moves them into the
# record store, as it would on a desktop that upgraded.
start_app "$notes_home"
end "$app"
python3 - "$notes_home" "$NOTES" <<'EOF'
import base64, json, sys, uuid
home, count = sys.argv[1], int(sys.argv[2])
with open(home + "/data/Wendlow/x11-desktops.json") as f:
    keys = ["uuid:" + d["uuid"] for d in json.load(f)["desktops"]] + ["unassigned:%d" % n for n in range(1, 5)]
words = "the quick brown fox jumps over the lazy dog while the desk fills with lists of things to do "
store = {}
for i in range(count):
    rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Sans;}}\\f0\\fs26 Note %d\\par %s\\par}" % (i, words * (1 + i % 5))
    tabs = [{"id": str(uuid.uuid4()).upper(), "title": "Note %d" % i,
             "rtfData": base64.b64encode(rtf.encode()).decode(), "kind": "text", "todos": []}]
    if i % 4 == 0:
        tabs.append({"id": str(uuid.uuid4()).upper(), "title": "To do", "rtfData": "", "kind": "todo",
                     "todos": [{"id": str(uuid.uuid4()).upper(), "text": "item %d" % k, "done": k % 2 == 0}
                               for k in range(5)]})
    doc = {"id": str(uuid.uuid4()).upper(), "title": "Note %d" % i, "activeTab": 0, "tabs": tabs,
           "isOpen": False, "docked": False, "userMoved": False, "closedAt": 788918400.0}
    store.setdefault(keys[i % len(keys)], []).append(doc)
path = home + "/config/Wendlow/com.corvalen.wendlow.json"
with open(path) as f:
    settings = json.load(f)
settings["noteDocsBySpace"] = {"t": "data", "v": base64.b64encode(json.dumps(store).encode()).decode()}
with open(path, "w") as f:
    json.dump(settings, f)
EOF
# Starts the app in home $1 with a private /tmp and prints the milliseconds until its state
# file is there, or nan after 30 s.
time_to_state() {
  local t0 pid
  t0=$(now_ns)
  in_home "$1" unshare -m --propagation private sh -c 'mount -t tmpfs tmpfs /tmp && exec "$0"' "$BIN" >/dev/null 2>&1 &
  pid=$!
  local file="" stamp=""
  for _ in $(seq 1 3000); do
    # Only once the app runs is its private /tmp mounted; before, this path is the machine's.
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$BIN" ] || { sleep 0.01; continue; }
    file=/proc/$pid/root/tmp/wendlow-state.json
    stamp=$(stat -c %.9Y "$file" 2>/dev/null || true)
    [ -n "$stamp" ] && break
    sleep 0.01
  done
  end "$pid"
  if [ -z "$stamp" ]; then echo nan; return; fi
  awk -v s="$stamp" -v t0="$t0" 'BEGIN { printf "%.1f\n", (s * 1e9 - t0) / 1e6 }'
}
if unshare -m --propagation private true 2>/dev/null; then
  : >"$ROOT/notes"
  for round in $(seq 0 "$RUNS"); do
    none=$(time_to_state "$empty_home")
    full=$(time_to_state "$notes_home")
    # The first start with the notes moves them from the settings file; it is shown apart.
    if [ "$round" -eq 0 ]; then moving=$full; else echo "$full $none" >>"$ROOT/notes"; fi
  done
  printf "start to the state file: %d notes %s ms, empty store %s ms, ratio %.2f (median of %d pairs; goal <= %s)\n" \
    "$NOTES" "$(cut -d' ' -f1 "$ROOT/notes" | median)" "$(cut -d' ' -f2 "$ROOT/notes" | median)" \
    "$(grep -v nan "$ROOT/notes" | awk '{ print $1 / $2 }' | median)" "$RUNS" "$GOAL_NOTES_RATIO"
  echo "  the start that moved the $NOTES notes from the settings file into the record store: $moving ms"
else
  echo "start to the state file: skipped, no private mount namespace here (unshare -m)"
fi
