# Keyboards around the world: the default hotkeys by the keys' places on German and French
# keyboards with every lock key on, the quick switcher's search taking the letters those
# layouts type (dead keys too), and a note typing in a layout the moment it is switched to.
# Keys are pressed by their X keycodes through XTEST, as a keyboard sends them.

# X keycodes of the keys pressed.
KEYS_SUPER=133 KEYS_CTRL=37 KEYS_ALT=64 KEYS_RETURN=36
# xdotool takes a number of one digit for that digit's key, so Escape (keycode 9) goes by name.
KEYS_ESCAPE=Escape
KEYS_CAPS=66 KEYS_NUMLOCK=77 KEYS_SCROLLLOCK=78

# One key with modifier keys held around it: keys__press KEY [HELD...].
keys__press() {
  local key=$1 m args=()
  shift
  for m in "$@"; do args+=(keydown "$m"); done
  args+=(key "$key")
  for m in "$@"; do args+=(keyup "$m"); done
  xdotool "${args[@]}"
}

# A user who has been through the first run and the switcher's tour, so that the keys reach
# the switcher itself.
keys__returning_user() {
  local file
  file=$(j_settings_file)
  mkdir -p "$(dirname "$file")"
  cat >"$file" <<'EOF'
{
    "hasCompletedOnboarding": {"t": "bool", "v": true},
    "switcher.tourSeen.v1": {"t": "bool", "v": true}
}
EOF
}

keys__led_on() { xset q 2>/dev/null | grep -q "$1: *on"; }

# Caps Lock, NumLock and Scroll Lock on, Scroll Lock made a modifier (Mod3) first, as the
# common recipe for keyboard lights does; a new keymap drops that, so it is done each time.
keys__locks_on() {
  xmodmap -e "add mod3 = Scroll_Lock" || j_fail "xmodmap could not make Scroll Lock a modifier"
  local lock key press
  for lock in "Caps Lock:$KEYS_CAPS" "Num Lock:$KEYS_NUMLOCK" "Scroll Lock:$KEYS_SCROLLLOCK"; do
    key=${lock##*:}
    lock=${lock%:*}
    # After a new keymap a lock may still hold while its light is off: a second press then lights it.
    for press in 1 2; do
      keys__led_on "$lock" && break
      xdotool key "$key"
      j_wait_until 2 keys__led_on "$lock" && break
    done
    keys__led_on "$lock" || j_fail "$lock did not go on"
  done
}

# What the app says on its standard output: how often TEXT.
keys__said() {
  local n
  n=$(grep -cF -- "$1" "$J_WORK/app.out" 2>/dev/null)
  echo "${n:-0}"
}
keys__said_more() { (($(keys__said "$1") > $2)); }
# Whether the app has a window named $1 (a regular expression); with "visible" as $2, a
# mapped one. xdotool ORs its conditions unless told --all.
keys__app_window() {
  local pid only=()
  [[ "${2:-}" == visible ]] && only=(--onlyvisible)
  for pid in $(j_app_pids); do
    xdotool search --all "${only[@]}" --pid "$pid" --name "$1" >/dev/null 2>&1 && return 0
  done
  return 1
}
keys__switcher_open() { (($(keys__said "[SpacePicker] window shown") > $(keys__said "[SpacePicker] close called"))); }
# Closed, and the close has run its course: the keyboard handed back (or left to another window
# of ours). A press in the moment right after a close is dropped, as the app is meant to.
keys__switcher_closed() {
  ! keys__switcher_open &&
    (($(keys__said "[SpacePicker] handing the keyboard back") + $(keys__said "[SpacePicker] hand-back dropped") >=
      $(keys__said "[SpacePicker] close called")))
}

keys__open_switcher() {
  local shown
  shown=$(keys__said "[SpacePicker] window shown")
  # The quick switcher's default, Super and the key of 0, whatever that key types here.
  keys__press 19 "$KEYS_SUPER"
  j_wait_until 10 keys__said_more "[SpacePicker] window shown" "$shown" ||
    j_fail "$1: Super and the 0 key did not open the quick switcher"
}

# The three default hotkeys, each a few times.
keys__hotkeys_fire() {
  local layout=$1 i
  for i in 1 2 3; do
    keys__open_switcher "$layout"
    xdotool key "$KEYS_ESCAPE"
    j_wait_until 10 keys__switcher_closed || j_fail "$layout: Escape did not close the quick switcher"
  done
  for i in 1 2 3; do
    wmctrl -s 1 && j_wait_until 10 j_desktop_is 1 || j_fail "wmctrl did not switch"
    wmctrl -s 2 && j_wait_until 10 j_desktop_is 2 || j_fail "wmctrl did not switch"
    # The previous Space's default: Ctrl and the key left of 1.
    keys__press 49 "$KEYS_CTRL"
    j_wait_until 10 j_desktop_is 1 || j_fail "$layout: Ctrl and the key left of 1 did not go back (desktop $(j_current_desktop))"
  done
  keys__press 57 "$KEYS_CTRL" "$KEYS_ALT"
  j_wait_until 10 keys__app_window '^Note' visible || j_fail "$layout: Ctrl+Alt and the N key did not show a note"
  keys__press 57 "$KEYS_CTRL" "$KEYS_ALT"
  j_wait_until 10 keys__note_hidden || j_fail "$layout: Ctrl+Alt and the N key did not hide the note"
}

# Names Space $1 (1-based) $2, as a script does.
keys__rename() {
  local encoded
  encoded=$(jq -rn --arg n "$2" '$n|@uri')
  wendlow-open "wendlow://rename?space=$1&name=$encoded" || j_fail "wendlow-open rename failed"
  j_wait_until 10 keys__state_names "$2" || j_fail "the state file does not name a Space $2"
}
keys__state_names() { j_state 2>/dev/null | jq -e --arg n "$1" 'any(.[]; .name == $n)' >/dev/null 2>&1; }

# Types keycodes into the open switcher's search, then Return: the Space named with them is
# the one switched to (desktop $1, 0-based).
keys__search_and_go() {
  local layout=$1 desktop=$2 what=$3 key
  shift 3
  wmctrl -s 0 && j_wait_until 10 j_desktop_is 0 || j_fail "wmctrl did not switch"
  keys__open_switcher "$layout"
  for key in "$@"; do xdotool key "$key"; done
  xdotool key "$KEYS_RETURN"
  j_wait_until 10 j_desktop_is "$desktop" ||
    j_fail "$layout: typing $what and Return went to desktop $(j_current_desktop), not $desktop"
  j_wait_until 10 keys__switcher_closed || j_fail "$layout: the quick switcher stayed open after the switch"
}

journey_keys_german_and_french_keyboards() {
  keys__returning_user
  setxkbmap de || j_fail "setxkbmap de failed"
  j_start_app
  keys__locks_on
  keys__hotkeys_fire de
  keys__rename 4 "Straße"
  keys__rename 2 "Café"
  keys__search_and_go de 3 "ß (the key right of 0)" 20
  keys__search_and_go de 1 "the dead ´ and e" 21 26

  # A layout change while the app runs: French, with its number row of letters.
  setxkbmap fr || j_fail "setxkbmap fr failed"
  keys__locks_on
  keys__hotkeys_fire fr
  keys__rename 3 "Été"
  keys__rename 4 "Fête"
  keys__search_and_go fr 2 "é (the 2 key)" 11
  keys__search_and_go fr 3 "the dead ^ and e" 34 26
  # With the Shift of the number row, the 2 key is the digit: the second Space.
  wmctrl -s 0 && j_wait_until 10 j_desktop_is 0 || j_fail "wmctrl did not switch"
  keys__open_switcher fr
  keys__press 11 50
  j_wait_until 10 j_desktop_is 1 || j_fail "fr: Shift and the 2 key did not jump to the second Space"
}

# A note types in the layout the user switches to from its first key.
journey_keys_note_follows_a_layout_switch() {
  command -v xclip >/dev/null || j_fail "xclip is not installed (apt-get install xclip)"
  keys__returning_user
  setxkbmap us || j_fail "setxkbmap us failed"
  j_start_app
  keys__press 57 "$KEYS_CTRL" "$KEYS_ALT"
  j_wait_until 10 keys__app_window '^Note' visible || j_fail "Ctrl+Alt+N did not show a note"
  j_wait_until 10 keys__note_active || j_fail "the note did not take the keyboard"
  # The top letter row at once after the switch, before anything had time to read the keymap.
  setxkbmap ru && xdotool key 24 25 26 27 28 29 30 31 32 33
  # Read back in the US layout, whose Ctrl+A and Ctrl+C every app knows.
  setxkbmap us
  j_wait_until 10 keys__note_reads "йцукенгшщз" || j_fail "the note reads $(keys__note_text), not йцукенгшщз"
}

keys__note_hidden() { ! keys__app_window '^Note' visible; }
keys__note_active() { [[ "$(j_active_title)" == Note* ]]; }
keys__note_text() {
  xdotool key ctrl+a ctrl+c
  xclip -o -selection clipboard 2>/dev/null
}
keys__note_reads() { [[ "$(keys__note_text)" == "$1" ]]; }
