# The journeys' toolbox, sourced by scripts/journeys before every journey file.
#
# Each journey runs in a bash of its own with a fresh HOME and runtime folder, on its own Xvfb
# with the window manager --wm picks, a tray and a session bus, and the installed app's bin
# first on PATH. A journey fails by returning non-zero or by calling j_fail; every wait has a
# deadline and polls what the user would see, never a fixed pause.
#
# What the runner sets for a journey: J_ROOT (the checkout), J_PREFIX (the installed app),
# J_WM (the window manager), J_WORK (this journey's folder), J_NAME, DISPLAY, HOME and the
# XDG folders under it.

# ---- Failing and waiting

j_log() { printf '[%s] %s\n' "$(date +%H:%M:%S.%N | cut -c1-12)" "$*" >&2; }

# Ends the journey as failed, saying why (the runner takes a screenshot and shows the logs).
j_fail() {
  printf '%s\n' "$*" >"$J_WORK/failure"
  j_log "FAIL: $*"
  exit 1
}

# Ends the journey as skipped, saying why: what it needs of the window manager is not there.
j_skip() {
  printf '%s\n' "$*" >"$J_WORK/skipped"
  j_log "SKIP: $*"
  exit 0
}

# Polls CMD... every 0.1 s until it succeeds (status 0) or SECONDS have passed (status 1).
j_wait_until() {
  local end=$(( ${EPOCHREALTIME/./} + ${1%.*} * 1000000 ))
  shift
  until "$@"; do
    (( ${EPOCHREALTIME/./} >= end )) && return 1
    sleep 0.1
  done
}

# ---- The app

# The app's log, settings and data as this journey's user has them.
j_app_log() { printf '%s\n' "${XDG_STATE_HOME:-$HOME/.local/state}/Wendlow/wendlow.log"; }
j_settings_file() { printf '%s\n' "${XDG_CONFIG_HOME:-$HOME/.config}/Wendlow/com.corvalen.wendlow.json"; }
j_data_folder() { printf '%s\n' "${XDG_DATA_HOME:-$HOME/.local/share}/Wendlow"; }

# The pids of the app processes this journey's user runs (those whose HOME is this one's).
j_app_pids() {
  local f pid
  for f in /proc/[0-9]*/comm; do
    [[ "$(cat "$f" 2>/dev/null)" == wendlow ]] || continue
    pid=${f#/proc/}
    pid=${pid%/comm}
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" && echo "$pid"
  done
  return 0
}
j_app_count() { j_app_pids | wc -l; }
j_app_pid() { j_app_pids | head -1; }
j_app_runs() { [[ -n "$(j_app_pids)" ]]; }
j_app_gone() { [[ -z "$(j_app_pids)" ]]; }

# The number of times the log says TEXT (a fixed string).
j_log_count() {
  local n
  n=$(grep -cF -- "$1" "$(j_app_log)" 2>/dev/null)
  echo "${n:-0}"
}
j_log_has() { grep -qF -- "$1" "$(j_app_log)" 2>/dev/null; }
# Whether the log says TEXT after line MARK (default: where the start now awaited began).
j_log_since_start() { tail -n "+$((${2:-${J_LOG_MARK:-0}} + 1))" "$(j_app_log)" 2>/dev/null | grep -qF -- "$1"; }
j__log_lines() {
  local n
  n=$(wc -l 2>/dev/null <"$(j_app_log)")
  echo "${n:-0}"
}

# Ready as a user meets it: the launch is complete and the icon is docked when a tray runs.
j_app_ready() {
  j_app_runs || return 1
  j_log_since_start "Application launch complete" || return 1
  if [[ -n "${J_TRAY_PID:-}" ]]; then j_tray_icon_docked || return 1; fi
  return 0
}

# Waits until the start's delayed steps are due: the first-run check 0.5 s after the launch
# and the note nubs' restore at 1 s, counted from the launch as its log line stamps it. (A
# returning user's Super+0 needs no wait: it works once the hotkeys are registered.)
j_wait_settled() {
  local line stamp due
  line=$(tail -n "+$((${J_START_MARK:-0} + 1))" "$(j_app_log)" 2>/dev/null | grep -F "Application launch complete" | tail -1)
  stamp=$(sed -n 's/^\[\([0-9-]* [0-9:.]*\)\].*/\1/p' <<<"$line")
  [[ -n "$stamp" ]] || j_fail "no launch in the log to count from"
  due=$(($(date -d "$stamp" +%s%3N) + 1500))
  j_wait_until 15 j__past "$due" || j_fail "the clock did not reach the start's delayed steps"
}
j__past() { (($(date +%s%3N) >= $1)); }

# Starts the installed app apart from this shell (a session of its own, no terminal) and waits
# until it is ready.
j_start_app() {
  j_mark_start
  setsid -f wendlow "$@" </dev/null >>"$J_WORK/app.out" 2>&1
  j_wait_until 60 j_app_ready || j_fail "the app was not ready within 60 s (wendlow $*)"
  J_APP_PID=$(j_app_pid)
  j_log "app ready (pid $J_APP_PID)"
  j__mark_ready
}
# The start awaited began at the mark; the next one awaited is one after this point.
j__mark_ready() {
  J_START_MARK=${J_LOG_MARK:-0}
  J_LOG_MARK=$(j__log_lines)
}

# Marks where the log stands before something other than j_start_app starts the app (wendlow-open,
# a workspace command); j_wait_app_ready then waits for that start. Without a mark it waits for
# a launch after the last ready app.
j_mark_start() { J_LOG_MARK=$(j__log_lines); }
j_wait_app_ready() {
  j_wait_until "${1:-60}" j_app_ready || j_fail "no app became ready within ${1:-60} s"
  J_APP_PID=$(j_app_pid)
  j__mark_ready
}

# Quits every app of this user through SIGTERM (the orderly shutdown) and waits until they are gone.
j_stop_app() {
  local pid
  for pid in $(j_app_pids); do kill -TERM "$pid" 2>/dev/null || true; done
  j_wait_until 15 j_app_gone || j_fail "the app did not quit within 15 s of SIGTERM"
  J_APP_PID=
}

# ---- Keys, windows and the desktop

j_key() { xdotool key --delay 30 "$@"; }
j_type() { xdotool type --delay 20 -- "$*"; }

j_current_desktop() { xprop -root -notype _NET_CURRENT_DESKTOP 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'; }
j_desktop_is() { [[ "$(j_current_desktop)" == "$1" ]]; }
j_number_of_desktops() { xprop -root -notype _NET_NUMBER_OF_DESKTOPS 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'; }

# The state file the app keeps for other tools.
j_state() { cat /tmp/wendlow-state.json; }

# The app's mapped top-level windows whose title is TITLE (a regular expression), one id a line.
j_app_windows_named() {
  local pid
  for pid in $(j_app_pids); do xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null; done
  return 0
}
j_app_window_shown() { [[ -n "$(j_app_windows_named "$1")" ]]; }
j_app_window_gone() { [[ -z "$(j_app_windows_named "$1")" ]]; }
# The focused window's title.
j_active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
# The focused window's title matches TITLE (a regular expression).
j_active_is() { [[ "$(j_active_title)" =~ $1 ]]; }

j_screenshot() {
  mkdir -p "$J_WORK/shots"
  import -window root "$J_WORK/shots/$1.png" 2>/dev/null ||
    xwd -root -silent >"$J_WORK/shots/$1.xwd" 2>/dev/null || true
}

# ---- The session: Xvfb, a bus, a window manager, a tray

# Each program of the session runs in a process group of its own, ended as a whole (a bus's
# activated services, such as kglobalaccel5 under KWin, go with it).
j__spawn() {
  local pidfile="$1"
  shift
  setsid bash -c 'echo $$ >"$0"; exec "$@"' "$pidfile" "$@" </dev/null >>"$J_WORK/session.log" 2>&1 &
  j_wait_until 5 test -s "$pidfile" || j_fail "could not start $1"
}

j__end_group() {
  local pidfile="$1" pid
  [[ -s "$pidfile" ]] || return 0
  pid=$(cat "$pidfile")
  kill -TERM -- "-$pid" 2>/dev/null || true
  if ! j_wait_until 5 j__group_gone "$pid"; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  rm -f "$pidfile"
}
j__group_gone() { ! kill -0 -- "-$1" 2>/dev/null; }

j__start_xvfb() {
  local fifo="$J_WORK/.display"
  rm -f "$fifo"
  mkfifo "$fifo"
  setsid bash -c 'echo $$ >"$0"; exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$1"' \
    "$J_WORK/.xvfb.pid" "$fifo" </dev/null >>"$J_WORK/session.log" 2>&1 &
  local number
  read -r -t 30 number <"$fifo" || j_fail "Xvfb did not report a display"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

j__start_bus() {
  local out="$J_WORK/.bus.address"
  : >"$out"
  setsid bash -c 'echo $$ >"$0"; exec dbus-daemon --session --nofork --nopidfile --print-address=1' \
    "$J_WORK/.bus.pid" </dev/null >"$out" 2>>"$J_WORK/session.log" &
  j_wait_until 10 grep -q . "$out" || j_fail "dbus-daemon did not report its address"
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$out")
  export DBUS_SESSION_BUS_ADDRESS
}

# The window managers a journey can run: each writes its settings (four desktops, nothing
# bound to the app's keys) and prints its command line, one word a line; the second argument
# is "replace" to take over from the one running.
j__wm_command() {
  local name="$1" replace="${2:-}"
  case "$name" in
    openbox)
      cat >"$J_WORK/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>4</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <keyboard></keyboard>
  <mouse><context name="Titlebar">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
  </context></mouse>
</openbox_config>
EOF
      printf '%s\n' openbox --sm-disable --config-file "$J_WORK/openbox.xml"
      [[ "$replace" == replace ]] && echo --replace
      ;;
    xfwm4)
      local channels="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
      mkdir -p "$channels"
      cat >"$channels/xfwm4.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="workspace_count" type="int" value="4"/>
    <property name="wrap_windows" type="bool" value="false"/>
    <property name="wrap_workspaces" type="bool" value="false"/>
  </property>
</channel>
EOF
      printf '%s\n' xfwm4 --compositor=off --sm-client-disable
      [[ "$replace" == replace ]] && echo --replace
      ;;
    kwin_x11)
      printf '[Desktops]\nNumber=4\nRows=1\n\n[Compositing]\nEnabled=false\n' >"$XDG_CONFIG_HOME/kwinrc"
      # KWin always takes over from the one running.
      printf '%s\n' env KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 'QT_LOGGING_RULES=*.debug=false;*.warning=false' \
        kwin_x11 --replace
      ;;
    jwm)
      printf '<?xml version="1.0"?>\n<JWM>\n  <Desktops width="4" height="1"/>\n</JWM>\n' >"$J_WORK/jwmrc"
      printf '%s\n' jwm -f "$J_WORK/jwmrc"
      ;;
    metacity)
      # Its settings as they ship (edge tiling on, four workspaces), kept in memory.
      printf '%s\n' env GSETTINGS_BACKEND=memory metacity --sm-disable --compositor=none
      [[ "$replace" == replace ]] && echo --replace
      ;;
    fluxbox)
      # As it ships (a window pushed past a side of the screen goes on to the next desktop),
      # but for its style's wallpaper, which it sets with a program that fails on Xvfb in a
      # window of its own, and for its own tray, which would keep trayer out.
      mkdir -p "$HOME/.fluxbox"
      printf '%s\n' 'session.screen0.workspaces: 4' 'session.styleOverlay: ~/.fluxbox/overlay' \
        'session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, clock, iconbar' \
        >"$HOME/.fluxbox/init"
      printf 'background: none\n' >"$HOME/.fluxbox/overlay"
      printf '%s\n' fluxbox
      ;;
    *) return 1 ;;
  esac
}

# The name the running window manager gives its check window, empty when none runs.
j_wm_name() {
  local check
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  [[ -n "$check" ]] || return 0
  xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/.* = "\(.*\)"$/\1/p'
}
j__wm_is() {
  local want="$1" name
  name=$(j_wm_name)
  [[ -n "$name" ]] || return 1
  [[ "$(j_number_of_desktops)" == 4 ]] || return 1
  case "$want" in
    openbox) [[ "$name" == Openbox ]] ;;
    xfwm4) [[ "$name" == Xfwm4 ]] ;;
    kwin_x11) [[ "$name" == KWin ]] ;;
    jwm) [[ "$name" == JWM ]] ;;
    metacity) [[ "$name" == Metacity ]] ;;
    fluxbox) [[ "$name" == Fluxbox ]] ;;
    *) return 0 ;;
  esac
}

# Starts the window manager NAME (default: the journey's), or with "replace" as the second
# argument replaces the running one; waits until it runs and announces four desktops.
j_wm_start() {
  local name="${1:-$J_WM}" replace="${2:-}" words
  mapfile -t words < <(j__wm_command "$name" "$replace") || true
  ((${#words[@]})) || j_fail "no such window manager: $name"
  # The one replaced ends by itself; its group is ended with the session.
  [[ -s "$J_WORK/.wm.pid" ]] && mv "$J_WORK/.wm.pid" "$J_WORK/.wm.old.$(date +%s%N).pid"
  j__spawn "$J_WORK/.wm.pid" "${words[@]}"
  j_wait_until 60 j__wm_is "$name" || j_fail "$name did not start and announce four desktops within 60 s"
  j_log "window manager: $(j_wm_name)"
}
j_wm_replace() { j_wm_start "$1" replace; }

j_wm_stop() {
  local f
  for f in "$J_WORK"/.wm*.pid; do [[ -e "$f" ]] && j__end_group "$f"; done
  j_wait_until 10 j__no_wm || j_fail "the window manager did not go"
}
j__no_wm() { [[ -z "$(j_wm_name)" ]]; }

# The tray: trayer at the top right.
j_tray_start() {
  j__spawn "$J_WORK/.tray.pid" trayer --edge top --align right --widthtype request --height 24 \
    --SetDockType true --expand true --transparent false
  J_TRAY_PID=$(cat "$J_WORK/.tray.pid")
  j_wait_until 20 j__tray_runs || j_fail "the tray did not start"
}
j__tray_windows() { xdotool search --class trayer 2>/dev/null; }
j__tray_runs() { [[ -n "$(j__tray_windows)" ]]; }

# The app's icon window inside the tray's window, none while it is not docked.
j_tray_icon() {
  local tray pid inside="" w
  for tray in $(j__tray_windows); do
    inside+=" $(xwininfo -tree -id "$tray" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r w; do printf '%d ' "$w"; done)"
  done
  inside+=" "
  for pid in $(j_app_pids); do
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
      [[ "$inside" == *" $w "* ]] && { echo "$w"; return 0; }
    done
  done
  return 1
}
# Whether the app's icon is docked.
j_tray_icon_docked() { j_tray_icon >/dev/null; }
# The centre of the app's icon in the tray, "x y".
j_tray_icon_centre() {
  local w
  w=$(j_tray_icon) || return 1
  xdotool getwindowgeometry --shell "$w" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print int(x + w / 2), int(y + h / 2)}'
}
# Waits for the icon, which docks a moment after the app is ready (later on a busy machine),
# and sets ICON to its centre, "x y".
j_wait_tray_icon() {
  j_wait_until 10 j_tray_icon_docked || j_fail "the tray icon is not docked"
  ICON=$(j_tray_icon_centre)
}

# ---- What the runner calls around each journey

# A session as a user logs into: Xvfb, a session bus, the window manager, a tray.
j__session_begin() {
  j__start_xvfb
  j__start_bus
  j_wm_start "$J_WM"
  j_tray_start
}

j__session_end() {
  local f
  for pid in $(j_app_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  for f in "$J_WORK"/.tray.pid "$J_WORK"/.wm*.pid "$J_WORK"/.bus.pid "$J_WORK"/.xvfb.pid "$J_WORK"/.extra*.pid; do
    [[ -e "$f" ]] && j__end_group "$f"
  done
  return 0
}

# ---- Stored settings

# Sets the stored setting KEY to VALUE (JSON) of TYPE (bool, int, double, string, data, date,
# dict, array) while the app is not running, as an earlier run would have left it.
j_set_default() {
  local file
  file=$(j_settings_file)
  mkdir -p "$(dirname "$file")"
  [[ -s "$file" ]] || echo '{}' >"$file"
  jq --arg k "$1" --arg t "$2" --argjson v "$3" '.[$k] = {t: $t, v: $v}' "$file" >"$file.new" && mv "$file.new" "$file"
}
# The stored value of KEY as JSON, "null" when it has none.
j_default() { jq -c --arg k "$1" '.[$k].v' "$(j_settings_file)" 2>/dev/null || echo null; }
# A start as after a finished first run: no welcome window, the quick switcher allowed.
j_onboarded() { j_set_default hasCompletedOnboarding bool true; }

# ---- Stored notes and processes

# The text of every note tab, one tab after another (the stored rich text, decoded).
j_notes_text() {
  local store
  store="$(j_data_folder)/records.sqlite"
  [[ -s "$store" ]] || return 0
  sqlite3 "file:$store?mode=ro" "select value from records where kind = 'notes.tab'" 2>/dev/null |
    jq -r '.rtfData // empty' 2>/dev/null | while read -r data; do printf '%s' "$data" | base64 -d 2>/dev/null; echo; done
}
j_notes_contain() { j_notes_text | grep -qF -- "$1"; }

# The session id and the terminal of process PID ("?" for none), and where its standard
# stream N points.
j_session_of() { ps -o sid= -p "$1" | tr -d ' '; }
j_terminal_of() { ps -o tty= -p "$1" | tr -d ' '; }
j_stream_of() { readlink "/proc/$1/fd/$2"; }
# Whether process PID runs apart from whoever started it: a session of its own, no
# terminal, its standard streams on /dev/null.
j_runs_apart() {
  local pid="$1" fd
  [[ "$(j_session_of "$pid")" == "$pid" ]] || return 1
  [[ "$(j_terminal_of "$pid")" == "?" ]] || return 1
  for fd in 0 1 2; do [[ "$(j_stream_of "$pid" $fd)" == /dev/null ]] || return 1; done
}

# Runs CMD... in a terminal of its own (a pseudo-terminal, as a terminal window gives), which
# closes when it ends; its status, or 124 when it has not ended within SECONDS.
j_in_terminal() {
  local seconds="$1"
  shift
  timeout "$seconds" script -qefc "$(printf '%q ' "$@")" /dev/null >>"$J_WORK/terminal.out" 2>&1 </dev/null
}

# Makes the installed wendlow-open this user's handler of wendlow:// URLs, as scripts/run does.
j_install_url_handler() {
  "$J_ROOT/scripts/install-desktop-entry" "$J_PREFIX/bin/wendlow-open" >>"$J_WORK/session.log" 2>&1 ||
    j_fail "could not register the wendlow:// handler"
}
