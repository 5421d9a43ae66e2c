# Desktops that change under the app, the previous-Space key, and the switcher's hand-back of
# the keyboard.

# The desktop the state file marks current (0-based), empty while it marks none.
desktops__state_current() { j_state 2>/dev/null | jq -r '.[] | select(.isCurrent) | .index - 1' 2>/dev/null | head -1; }
desktops__state_current_is() { [[ "$(desktops__state_current)" == "$1" ]]; }
desktops__state_count_is() { [[ "$(j_state 2>/dev/null | jq length 2>/dev/null)" == "$1" ]]; }

# Switches with wmctrl, as another tool would, and waits until the app has published it.
desktops__switch() {
  wmctrl -s "$1" || j_fail "wmctrl -s $1 failed"
  j_wait_until 10 desktops__state_current_is "$1" || j_fail "the state file did not follow the switch to desktop $1: $(j_state 2>&1 | head -c 300)"
}

# Settings that say the first run is done, written before the first start.
desktops__past_first_run() {
  mkdir -p "$(dirname "$(j_settings_file)")"
  printf '%s\n' '{"hasCompletedOnboarding": {"t": "bool", "v": true}}' >"$(j_settings_file)"
}

# Whether a note's text, as the app stored it, holds WORD (the text tabs' RTF, read without
# writing to the store).
desktops__note_holds() {
  python3 - "$(j_data_folder)/records.sqlite" "$1" <<'EOF' 2>/dev/null
import base64, json, sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for (value,) in db.execute("SELECT value FROM records WHERE kind = 'notes.tab'"):
    rtf = base64.b64decode(json.loads(value).get("rtfData", "")).decode("latin-1")
    if sys.argv[2] in rtf:
        sys.exit(0)
sys.exit(1)
EOF
}

# The app's window that has the keyboard, else nothing.
desktops__active_app_window() {
  local w
  w=$(xdotool getactivewindow 2>/dev/null) || return 0
  [[ "$(xdotool getwindowpid "$w" 2>/dev/null)" == "$J_APP_PID" ]] && echo "$w"
  return 0
}
desktops__active_is() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
desktops__other_app_window_active() { [[ -n "$(desktops__active_app_window)" && "$(j_active_title)" != "Quick Switcher" ]]; }
desktops__terminal() { xdotool search --onlyvisible --class DesktopsJourneyTerm 2>/dev/null | head -1; }
desktops__terminal_shown() { [[ -n "$(desktops__terminal)" ]]; }
desktops__switcher_active() { [[ -n "$(desktops__active_app_window)" && "$(j_active_title)" == "Quick Switcher" ]]; }

# Opens the switcher with Super+0, which a returning user's start takes from its first moment.
desktops__open_switcher() {
  j_key super+0
  j_wait_until 10 desktops__switcher_active || j_fail "the switcher did not open with the keyboard on Super+0"
}

# A fresh start, one switch with wmctrl, and Ctrl+` goes back to the desktop the app started on.
journey_ctrl_backtick_after_one_switch() {
  j_start_app
  j_wait_until 10 desktops__state_current_is 0 || j_fail "the state file does not mark desktop 0 current: $(j_state 2>&1 | head -c 300)"
  desktops__switch 1
  j_key ctrl+grave
  j_wait_until 10 j_desktop_is 0 || j_fail "Ctrl+\` after one switch stayed on desktop $(j_current_desktop)"
}

# Desktops removed while on one of them (6 desktops, on the last, down to 2): the app never
# publishes a Space 0, and Ctrl+` goes to the most recent desktop that still exists.
journey_desktops_removed_under_the_current_one() {
  [[ "$J_WM" != jwm ]] || j_skip "jwm keeps the number of desktops its settings give and takes no request to change it"
  j_start_app
  desktops__switch 1
  wmctrl -n 6 || j_fail "wmctrl -n 6 failed"
  j_wait_until 10 desktops__state_count_is 6 || j_fail "the state file does not list 6 desktops: $(j_state 2>&1 | head -c 300)"
  desktops__switch 4
  desktops__switch 5
  # What the state file says while the desktops go, read as fast as the tools allow.
  (while :; do j_state 2>/dev/null | jq -r '.[].id' 2>/dev/null; done) >"$J_WORK/state-ids" &
  local watcher=$!
  wmctrl -n 2 || j_fail "wmctrl -n 2 failed"
  j_wait_until 10 desktops__state_count_is 2 || j_fail "the state file does not list 2 desktops: $(j_state 2>&1 | head -c 300)"
  local landed
  landed=$(j_current_desktop)
  j_wait_until 10 desktops__state_current_is "$landed" || j_fail "the state file does not mark desktop $landed current"
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  ! grep -qx '0' "$J_WORK/state-ids" || j_fail "the state file listed a Space 0 while the desktops went"
  ! j_log_has "(id: 0)" || j_fail "the app read a Space 0: $(grep -F '(id: 0)' "$(j_app_log)" | head -3)"
  # Desktops 4 and 5, the most recent, are gone: the key goes to the other one left.
  j_key ctrl+grave
  j_wait_until 10 j_desktop_is $((1 - landed)) || j_fail "Ctrl+\` stayed on desktop $(j_current_desktop) after the removal"
  ! j_log_has "ABORT" || j_fail "a switch to a Space that does not exist: $(grep -F ABORT "$(j_app_log)" | head -3)"
}

# Escape in the switcher and Ctrl+Alt+N at once (inside the 0.3 s in which the switcher hands
# the keyboard back): what is typed goes into the note, not into the terminal before.
journey_escape_then_ctrl_alt_n_keeps_the_typing_in_the_note() {
  desktops__past_first_run
  j_start_app
  local typed="$J_WORK/terminal-typed"
  : >"$typed"
  setsid -f xterm -class DesktopsJourneyTerm -e sh -c "stty raw -echo; exec cat >'$typed'" </dev/null >/dev/null 2>&1
  j_wait_until 15 desktops__terminal_shown || j_fail "the terminal did not show"
  local term
  term=$(desktops__terminal)
  xdotool windowactivate "$term" 2>/dev/null
  j_wait_until 10 desktops__active_is "$term" || j_fail "the terminal did not take the keyboard"
  desktops__open_switcher
  j_key Escape ctrl+alt+n
  j_wait_until 10 desktops__other_app_window_active || j_fail "the note did not take the keyboard (active: $(j_active_title))"
  local note
  note=$(desktops__active_app_window)
  j_type keptinthenote
  j_wait_until 15 desktops__note_holds keptinthenote ||
    j_fail "what was typed did not reach the note (terminal got: $(head -c 100 "$typed"))"
  [[ ! -s "$typed" ]] || j_fail "the terminal got what was typed into the note: $(head -c 100 "$typed")"
  desktops__active_is "$note" || j_fail "the note lost the keyboard to $(j_active_title)"
}
