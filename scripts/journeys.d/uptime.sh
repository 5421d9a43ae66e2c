# The app as it runs for days: thousands of desktop switches with the switcher, the tray's
# dropdown and the note opened and closed among them, beside a window of another app, without its memory, open files or
# threads growing; the X server ending under it keeps what was just typed into a note; two
# quick clicks on the tray icon each toggle the dropdown.

# The app's resident memory in KB, its open files and its threads.
uptime__rss() { awk '/^VmRSS/ {print $2}' "/proc/$J_APP_PID/status"; }
uptime__fds() { find "/proc/$J_APP_PID/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
uptime__threads() { find "/proc/$J_APP_PID/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }

# Switches to desktop N with the window manager and waits until it is current (polled tightly:
# the soak makes thousands).
uptime__switch() {
  local end=$((${EPOCHREALTIME/./} + 5000000))
  wmctrl -s "$1"
  until j_desktop_is "$1"; do
    ((${EPOCHREALTIME/./} >= end)) && j_fail "the switch to desktop $1 did not land"
    sleep 0.01
  done
}

# The app's visible windows as "id x y width height", one a line.
uptime__windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$J_APP_PID" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null |
      awk -F= -v id="$w" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print id, x, y, w, h}'
  done
}
# The dropdown: the app's window 220 wide and taller than 100.
uptime__dropdown_shown() { uptime__windows | awk '$4 == 220 && $5 > 100 {found = 1} END {exit !found}'; }
uptime__dropdown_gone() { ! uptime__dropdown_shown; }

# The app's log has said TEXT more than N times.
uptime__logged_more() { (($(j_log_count "$1") > $2)); }
# A note window has the keyboard.
uptime__note_active() { [[ "$(j_active_title)" == Note* ]]; }

# Starts the app as a user past the first run, its tours and tips.
uptime__start_app() {
  j_onboarded
  j_set_default switcher.tourSeen.v1 bool true
  j_set_default dragToSwitchTipShown bool true
  j_start_app
  j_wait_settled
}

# A window of another app on every desktop, the one the user works in: the switcher, the
# dropdown and the note hand the keyboard back to it when they go.
uptime__start_work_window() {
  j__spawn "$J_WORK/.extra.xlogo.pid" xlogo -geometry 300x200+100+120
  j_wait_until 10 uptime__window_named xlogo || j_fail "xlogo did not show"
  wmctrl -r xlogo -t -1
  wmctrl -a xlogo
  j_wait_until 10 uptime__work_window_active || j_fail "xlogo did not take the keyboard"
}
uptime__window_named() { wmctrl -l | grep -q " $1\$"; }
uptime__work_window_active() { [[ "$(j_active_title)" == xlogo ]]; }
uptime__keyboard_back() {
  j_wait_until 10 uptime__work_window_active || j_fail "$1 did not give the keyboard to the window worked in"
}

# One open and close of the quick switcher (Super+0, then Escape).
uptime__switcher() {
  local shown
  shown=$(j_log_count "[SpacePicker] window shown")
  j_key super+0
  j_wait_until 10 uptime__logged_more "[SpacePicker] window shown" "$shown" || j_fail "Super+0 did not show the switcher"
  j_wait_until 10 j_active_is '^Quick Switcher$' || j_fail "the switcher did not take the keyboard (active: $(j_active_title))"
  local closed
  closed=$(j_log_count "[SpacePicker] close called")
  j_key Escape
  j_wait_until 10 uptime__logged_more "[SpacePicker] close called" "$closed" || j_fail "Escape did not close the switcher"
  uptime__keyboard_back "the switcher"
}

# One open and close of the tray's dropdown (a click on the icon, then Escape).
uptime__dropdown() {
  # shellcheck disable=SC2086
  xdotool mousemove $1 $2 click 1
  j_wait_until 10 uptime__dropdown_shown || j_fail "a click on the tray icon did not open the dropdown"
  j_key Escape
  j_wait_until 10 uptime__dropdown_gone || j_fail "Escape did not close the dropdown"
  uptime__keyboard_back "the dropdown"
}

# The current desktop's note opened (Ctrl+Alt+N), WORDS typed into it, and docked again (its
# nub shows at the screen's edge).
uptime__note() {
  local nubs
  j_key ctrl+alt+n
  j_wait_until 10 uptime__note_active || j_fail "Ctrl+Alt+N did not give the keyboard to the note"
  j_type "$1"
  nubs=$(j_log_count "nubs: show")
  j_key ctrl+alt+n
  j_wait_until 10 uptime__logged_more "nubs: show" "$nubs" || j_fail "Ctrl+Alt+N did not dock the note"
  wmctrl -a xlogo
  uptime__keyboard_back "the docked note"
}

# Whether the app's open files and threads are back within one of FDS and THREADS (a file
# being written, a pooled thread that has not yet expired come and go).
uptime__settled() { (($(uptime__fds) <= $1 + 1 && $(uptime__threads) <= $2 + 1)); }

# ROUNDS (SOAK_ROUNDS, default 250) of eight desktop switches, one switcher and one dropdown
# open and close, and every fourth round a note typed into: after a first tenth (past what the
# app makes once), its memory must stay within 3 MB, its open files and threads where they were.
journey_long_soak() {
  local rounds=${SOAK_ROUNDS:-250} warm d
  warm=$((rounds / 10 > 20 ? rounds / 10 : 20))
  uptime__start_app
  uptime__start_work_window
  j_wait_tray_icon
  local rss0=0 fds0=0 threads0=0 i
  for ((i = 1; i <= rounds; i++)); do
    for ((d = 1; d <= 8; d++)); do uptime__switch $(((i + d) % 4)); done
    # Back into the window worked in, as after a switch the user clicks into it.
    wmctrl -a xlogo
    uptime__keyboard_back "a click into it"
    uptime__switcher
    # shellcheck disable=SC2086
    uptime__dropdown $ICON
    ((i % 4 == 0)) && uptime__note "soak $i "
    if ((i == warm)); then
      rss0=$(uptime__rss) fds0=$(uptime__fds) threads0=$(uptime__threads)
      j_log "after $i rounds: RSS $rss0 KB, $fds0 open files, $threads0 threads"
    fi
  done
  j_wait_until 10 j_notes_contain "soak $((rounds / 4 * 4)) " || j_fail "the last words typed into the note were not stored"
  # Pooled threads end after 30 s without work.
  j_wait_until 40 uptime__settled "$fds0" "$threads0" ||
    j_fail "open files grew from $fds0 to $(uptime__fds) or threads from $threads0 to $(uptime__threads)"
  local rss
  rss=$(uptime__rss)
  j_log "after $rounds rounds ($((rounds * 8)) switches): RSS $rss KB, $(uptime__fds) open files, $(uptime__threads) threads"
  ((rss - rss0 <= 3072)) || j_fail "memory grew by $((rss - rss0)) KB over $((rounds - warm)) rounds"
  j_stop_app
}

# The X server ends a moment after words were typed into a note: the app ends as it does for
# SIGTERM, with the words stored.
journey_xserver_ends_with_a_note_just_typed() {
  uptime__start_app
  j_key ctrl+alt+n
  j_wait_until 10 uptime__note_active || j_fail "Ctrl+Alt+N did not give the keyboard to the note"
  j_type "first words"
  j_wait_until 10 j_notes_contain "first words" || j_fail "the note's words were not stored"
  j_type " and the last ones"
  j__end_group "$J_WORK/.xvfb.pid"
  j_wait_until 15 j_app_gone || j_fail "the app kept running without its X server"
  j_log_has "Shutdown complete" || j_fail "the app did not shut down in order"
  j_notes_contain "first words and the l" || j_fail "what was typed last was lost: $(j_notes_text | tr '\n' ' ')"
}

# Two clicks on the tray icon closer together than a double click: each one toggles the
# dropdown, from hidden and from shown.
journey_two_quick_clicks_on_the_tray_icon() {
  uptime__start_app
  local shows
  j_wait_tray_icon
  shows=$(j_log_count "[Menu] show: shown=true")
  # shellcheck disable=SC2086
  xdotool mousemove $ICON click --repeat 2 --delay 250 1
  j_wait_until 10 uptime__logged_more "[Menu] show: shown=true" "$shows" || j_fail "the first click did not open the dropdown"
  j_wait_until 10 uptime__dropdown_gone || j_fail "the second click did not close the dropdown"
  # The user pauses past Qt's double-click interval before each pair: a third click at once
  # would end Qt's double click.
  sleep 0.6
  # shellcheck disable=SC2086
  xdotool mousemove $ICON click 1
  j_wait_until 10 uptime__dropdown_shown || j_fail "a click did not open the dropdown"
  sleep 0.6
  shows=$(j_log_count "[Menu] show: shown=true")
  # shellcheck disable=SC2086
  xdotool mousemove $ICON click --repeat 2 --delay 250 1
  j_wait_until 10 uptime__logged_more "[Menu] show: shown=true" "$shows" || j_fail "the second click did not open the dropdown again"
  uptime__dropdown_shown || j_fail "the dropdown is not shown after the second click"
}
