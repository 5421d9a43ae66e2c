#!/usr/bin/env bash
# Measures what must stay flat while the app runs for days, on a real X11 desktop (Xvfb with
# openbox, 4 desktops, a tray of its own: wendlow_bench_tray_host), each figure beside its goal:
#  1. work per event as the desktop grows: with OWNERS windows of as many processes (one window
#     each, spread over the desktops; wendlow_bench_window_owners), the app's CPU time and its
#     opens of /proc files (counted through strace, when installed) per focus change (`wmctrl -a`
#     on the windows of the current desktop in turn), per desktop change (`wmctrl -s`) and per
#     quick switcher open and close (Super+0, then Escape), EVENTS of each, at every size of
#     SIZES (default "10 100 300"), and for the largest size's windows all owned by one process,
#     the reference the work should match (flat in the processes: the windows are the same);
#  2. memory over SWITCHES desktop switches (default 2,000; `wmctrl -s` round the 4 desktops,
#     each waited for until the app's state file shows it): RSS and anonymous memory after the
#     first 300, every 2,000 on a longer run, and after all, and the growth from 300 to the end
#     (goal: within 1.5 MB).
# Usage: bench/growth-x11.sh [path/to/wendlow]   (default: the optimised build-bench/src/app/wendlow);
# scripts/bench growth-x11 builds the benchmarks and runs it. PARTS names the parts to run
# ("work memory" by default).
set -euo pipefail
# bench/idle-x11.sh gives BIN, BUILD, ROOT, the processes to end (pids, stop_all) and start_app.
# ROOT (the homes) is made outside /tmp, which the app gets a private one of (see start_session).
TMPDIR=/var/tmp source "$(dirname "$0")/idle-x11.sh"
HOST=${HOST:-$BUILD/bench/wendlow_bench_tray_host}
OWNERS=${OWNERS:-$BUILD/bench/wendlow_bench_window_owners}
SIZES=${SIZES:-10 100 300}
EVENTS=${EVENTS:-30}
SWITCHER_EVENTS=${SWITCHER_EVENTS:-10}
SWITCHES=${SWITCHES:-2000}
PARTS=${PARTS:-work memory}
GOAL_GROWTH_MB=1.5
for built in "$HOST" "$OWNERS"; do
  [ -x "$built" ] || { echo "growth-x11: skipped, $built is not built"; exit 0; }
done
HAVE_STRACE=0
command -v strace >/dev/null && HAVE_STRACE=1
SETTLE_SECONDS=${SETTLE_SECONDS:-3}

# A fresh X session with $1 owner windows ($2 = one: all of one process): start_desktop's
# session with 4 desktops (past the server's usual limit of 256 clients: every owner is one),
# the tray, the owners, and the app started with a fresh HOME; sets DISPLAY, APP, LOG and STATE
# (the app's state file).
start_session() {
  local owners=$1 one=()
  [ "${2:-}" = one ] && one=(--one-process)
  FIRST_DISPLAY=${FIRST_DISPLAY:-150} XVFB_ARGS="-maxclients 1024" start_desktop 4 0
  # No session bus: the icon docks in the tray through XEmbed.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$ROOT/no-bus"
  "$HOST" >/dev/null 2>&1 &
  pids+=($!)
  : >"$ROOT/owners"
  "$OWNERS" "$owners" 4 "${one[@]}" >"$ROOT/owners" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 1200); do grep -q ready "$ROOT/owners" && break; sleep 0.05; done
  grep -q ready "$ROOT/owners" || { echo "growth-x11: the owners' windows did not map: $(cat "$ROOT/owners")" >&2; exit 1; }
  # The app writes its state file into a /tmp of its own (a mount namespace of its own), which
  # no other app on the machine writes.
  start_app unshare -m --propagation private sh -c 'mount -t tmpfs tmpfs /tmp && exec "$0"'
  APP=$app
  STATE=/proc/$APP/root/tmp/wendlow-state.json
}

# CPU time of all the app's threads so far, in microseconds (their run time in schedstat).
cpu_us() { cat /proc/"$APP"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%d", t / 1000 }'; }

# Runs the function `event` $1 times (with its number), $2 seconds apart, then lets the app
# finish; sets CPU_MS to the app's CPU per event. With strace, a second round sets OPENS to the
# /proc files the app opens per event.
measure() {
  local count=$1 settle=$2 before after
  sleep 1
  before=$(cpu_us)
  for i in $(seq 1 "$count"); do event "$i"; sleep "$settle"; done
  sleep 1
  after=$(cpu_us)
  CPU_MS=$(awk -v d=$((after - before)) -v n="$count" 'BEGIN { printf "%.2f", d / n / 1000 }')
  OPENS=-
  if [ "$HAVE_STRACE" = 1 ]; then
    strace -f -qq -e trace=open,openat -e signal=none -o "$ROOT/strace" -p "$APP" 2>/dev/null &
    local tracer=$!
    sleep 1
    for i in $(seq 1 "$count"); do event "$i"; sleep "$settle"; done
    sleep 1
    kill -INT "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
    OPENS=$(awk -v n="$count" '/"\/proc\// { c++ } END { printf "%.1f", c / n }' "$ROOT/strace")
  fi
}

# The windows of the owners on desktop 0, which the focus changes go round.
desktop0_windows() { wmctrl -l | awk '$2 == 0 && $0 ~ /bench owner/ { print $1 }'; }

if [[ " $PARTS " == *" work "* ]]; then
  rows=()
  largest=$(printf '%s\n' $SIZES | sort -n | tail -n1)
  for size in $SIZES "$largest one"; do
    read -r size one <<<"$size"
    start_session "$size" "$one"
    mapfile -t windows < <(desktop0_windows)
    [ ${#windows[@]} -ge 2 ] || { echo "growth-x11: too few windows on the first desktop" >&2; exit 1; }
    event() { wmctrl -i -a "${windows[$(($1 % ${#windows[@]}))]}"; }
    measure "$EVENTS" 0.15
    focus="$CPU_MS $OPENS"
    event() { wmctrl -s $(($1 % 2)); }
    measure "$EVENTS" 0.25
    desktop="$CPU_MS $OPENS"
    wmctrl -s 0
    event() { xdotool key super+0; sleep 0.6; xdotool key Escape; }
    measure "$SWITCHER_EVENTS" 0.6
    switcher="$CPU_MS $OPENS"
    read -r fc fo <<<"$focus"
    read -r dc do <<<"$desktop"
    read -r sc so <<<"$switcher"
    owners="$size processes"
    [ "$one" = one ] && owners="$size windows of 1 process"
    echo "$owners: focus change $fc ms, $fo /proc opens; desktop change $dc ms, $do opens; switcher open and close $sc ms, $so opens"
    rows+=("$(printf '| %-22s | %8s | %5s | %10s | %5s | %11s | %5s |' "$owners" "$fc" "$fo" "$dc" "$do" "$sc" "$so")")
    stop_all
  done
  echo "work per event (app CPU in ms; opens of /proc files), $EVENTS focus and desktop changes, $SWITCHER_EVENTS switcher opens:"
  echo "| windows                | focus ms | opens | desktop ms | opens | switcher ms | opens |"
  printf '%s\n' "${rows[@]}"
fi

if [[ " $PARTS " == *" memory "* ]]; then
  start_session 10
  # Waits until the state file names desktop $1 (0-based) current; false after 5 s.
  shown() {
    local want=$(($1 + 1)) text
    for _ in $(seq 1 500); do
      text=""
      read -r -d '' text <"$STATE" 2>/dev/null || true
      [[ $text =~ \"index\":\ ([0-9]+),[[:space:]]*\"isCurrent\":\ true ]] && [ "${BASH_REMATCH[1]}" = "$want" ] && return 0
      sleep 0.01
    done
    return 1
  }
  memory() {
    RSS_MB=$(awk '/^VmRSS/ { printf "%.2f", $2 / 1024 }' /proc/"$APP"/status)
    ANON_MB=$(awk '/^RssAnon/ { printf "%.2f", $2 / 1024 }' /proc/"$APP"/status)
  }
  memory
  echo "memory at the start: RSS $RSS_MB MB, anonymous $ANON_MB MB"
  missed=0
  for i in $(seq 1 "$SWITCHES"); do
    wmctrl -s $((i % 4))
    shown $((i % 4)) || missed=$((missed + 1))
    if [ "$i" = 300 ] || { [ "$SWITCHES" -lt 300 ] && [ "$i" = 1 ]; }; then
      sleep 2
      memory
      RSS300=$RSS_MB ANON300=$ANON_MB
      echo "after $i switches: RSS $RSS_MB MB, anonymous $ANON_MB MB"
    elif ((i % 2000 == 0 && i < SWITCHES)); then
      # A long run's course: growth that slows once a cache fills shows as a bend.
      memory
      echo "after $i switches: RSS $RSS_MB MB, anonymous $ANON_MB MB"
    fi
  done
  sleep 2
  memory
  echo "after $SWITCHES switches: RSS $RSS_MB MB, anonymous $ANON_MB MB ($missed not seen in the state file within 5 s)"
  awk -v a="$RSS300" -v b="$RSS_MB" -v c="$ANON300" -v d="$ANON_MB" -v n="$SWITCHES" -v g="$GOAL_GROWTH_MB" \
    'BEGIN { printf "growth from 300 to %d switches: RSS %+.2f MB, anonymous %+.2f MB (goal: within %.1f MB), %.2f KB a switch\n", n, b - a, d - c, g, (b - a) * 1024 / (n - 300) }'
  stop_all
fi
