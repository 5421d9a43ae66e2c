# The keyboard alone: the tray icon opens the dropdown from its own keys, and the grid opened
# from its key takes the keyboard and gives it back on Escape.

# Settings past the first run, with Ctrl+Alt+G as the grid's key and the tours seen.
a11y__settings() {
  mkdir -p "$(dirname "$(j_settings_file)")"
  local shortcuts
  # G is virtual key 5; Control 0x1000 with Option 0x800.
  shortcuts=$(printf '{"layout.picker":{"keyCode":5,"modifiers":6144}}' | base64 -w0)
  cat >"$(j_settings_file)" <<EOF
{"hasCompletedOnboarding": {"t": "bool", "v": true},
 "switcher.tourSeen.v1": {"t": "bool", "v": true},
 "tiling.gridTourSeen.v1": {"t": "bool", "v": true},
 "tiling.shortcuts": {"t": "data", "v": "$shortcuts"}}
EOF
}

# The app's window holding the keyboard (X's focus), else nothing.
a11y__focused_app_window() {
  local w pid
  w=$(xdotool getwindowfocus 2>/dev/null) || return 0
  for pid in $(j_app_pids); do
    [[ "$(xdotool getwindowpid "$w" 2>/dev/null)" == "$pid" ]] && echo "$w"
  done
  return 0
}
a11y__keyboard_is_ours() { [[ -n "$(a11y__focused_app_window)" ]]; }
a11y__keyboard_is() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }
# Whether window W lies in the screen's top left quarter, by the server's account of its place
# (xdotool's adds metacity's frame offset once more).
a11y__in_top_left() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
      END {exit !(x != "" && x < 60 && y < 80 && x + w <= 700 && y + h <= 450)}'
}
a11y__not_in_top_left() { ! a11y__in_top_left "$1"; }

a11y__dropdown_shown() {
  local pid w
  for pid in $(j_app_pids); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -qx 'WIDTH=220' && return 0
    done
  done
  return 1
}
a11y__dropdown_gone() { ! a11y__dropdown_shown; }

# Return on the tray icon, as a tray that walks its icons with the keyboard sends it, opens
# the dropdown with the keyboard: Escape closes it.
journey_tray_icon_opens_the_dropdown_from_the_keyboard() {
  a11y__settings
  j_start_app
  j_wait_until 20 j_tray_icon_docked || j_fail "the icon never docked in the tray"
  xdotool key --window "$(j_tray_icon)" Return
  j_wait_until 10 a11y__dropdown_shown || j_fail "Return on the tray icon did not open the dropdown"
  # The dropdown holds the keyboard as a popup does (a grab, not the focus): Escape reaches it.
  j_key Escape
  j_wait_until 10 a11y__dropdown_gone || j_fail "Escape left the dropdown open"
}

# The grid opened from its key has the keyboard, its first cell takes the user's window on
# Return, and Escape closes it and gives the keyboard back to the window the user was in.
journey_grid_opened_from_its_key_takes_the_keyboard() {
  a11y__settings
  j_start_app
  xterm -title a11y-journey &
  j_wait_until 10 xdotool search --name a11y-journey >/dev/null || j_fail "xterm did not start"
  local term
  term=$(xdotool search --name a11y-journey | head -1)
  # Away from the first cell, so that a move into it shows.
  xdotool windowmove --sync "$term" 500 400 2>/dev/null
  j_wait_until 10 a11y__not_in_top_left "$term" || j_fail "the xterm stays in the top left"
  xdotool windowactivate --sync "$term" 2>/dev/null
  j_wait_until 10 a11y__keyboard_is "$term" || j_fail "the xterm never took the keyboard"
  j_key ctrl+alt+g
  j_wait_until 10 a11y__keyboard_is_ours || j_fail "the grid opened from its key did not take the keyboard"
  # The keyboard is on the first cell: Return puts the xterm there, in the screen's top left.
  j_key Return
  j_wait_until 10 a11y__in_top_left "$term" || j_fail "Return on the first cell did not put the xterm in it: $(xdotool getwindowgeometry "$term" | tr '\n' ' ')"
  j_key Escape
  j_wait_until 10 a11y__keyboard_is "$term" || j_fail "Escape did not give the keyboard back to the xterm"
}
