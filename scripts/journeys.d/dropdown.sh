# The tray's dropdown as a user meets it: a row switches to its Space, a note opened from it
# takes what is typed, and the arrange control's popovers act on their first click.

# The app's visible windows as "id x y width height", one a line.
dropdown__windows() {
  local pid w
  for pid in $(j_app_pids); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xdotool getwindowgeometry --shell "$w" 2>/dev/null |
        awk -F= -v id="$w" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print id, x, y, w, h}'
    done
  done
}

# The dropdown: the app's window 220 wide and taller than 100.
dropdown__geometry() { dropdown__windows | awk '$4 == 220 && $5 > 100 {print $2, $3, $4, $5; exit}'; }
dropdown__shown() { [[ -n "$(dropdown__geometry)" ]]; }
dropdown__gone() { [[ -z "$(dropdown__geometry)" ]]; }

# A popover of the arrange control: an app window at least 280 wide that is not the dropdown.
dropdown__popover() { dropdown__windows | awk '$4 >= 280 && $4 != 220 && $5 > 40 {print $2, $3, $4, $5; exit}'; }
dropdown__popover_shown() { [[ -n "$(dropdown__popover)" ]]; }
dropdown__popover_gone() { [[ -z "$(dropdown__popover)" ]]; }
dropdown__popover_wider_than() { local g; g=$(dropdown__popover) && (($(awk '{print $3}' <<<"$g") > $1)); }

# Whether the app logged a click on its icon since it had logged COUNT of them.
dropdown__click_seen() {
  if (($(j_log_count "[Menu] click:") > $1)); then echo "the app saw the click"; else echo "the app saw no click"; fi
}
# The window under the pointer, by id and name.
dropdown__under_pointer() {
  local WINDOW="" X="" Y=""
  eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^(X|Y|WINDOW)=[0-9]+$')"
  echo "the pointer at $X,$Y is over window $WINDOW \"$(xdotool getwindowname "$WINDOW" 2>/dev/null)\""
}

# Clicks at X Y on the screen.
dropdown__click() { xdotool mousemove "$1" "$2" click 1; }

# Starts the app as a user who has been through the first-run window.
dropdown__start_app() {
  mkdir -p "$(dirname "$(j_settings_file)")"
  [[ -e "$(j_settings_file)" ]] || printf '{"hasCompletedOnboarding": {"t": "bool", "v": true}}\n' >"$(j_settings_file)"
  j_start_app
}

# Opens the dropdown from the tray icon; its geometry goes to DX DY DW DH.
dropdown__open() {
  local clicks
  j_wait_tray_icon
  clicks=$(j_log_count "[Menu] click:")
  # shellcheck disable=SC2086
  dropdown__click $ICON
  j_wait_until 10 dropdown__shown ||
    j_fail "a click on the tray icon did not open the dropdown ($(dropdown__click_seen "$clicks"); clicked at $ICON, $(dropdown__under_pointer))"
  read -r DX DY DW DH <<<"$(dropdown__geometry)"
}

# The popover's geometry to PX PY PW PH, once one shows.
dropdown__read_popover() {
  j_wait_until 5 dropdown__popover_shown || j_fail "$1"
  read -r PX PY PW PH <<<"$(dropdown__popover)"
}

# Whether a text tab of the notes store holds $1 (the store keeps each tab's text as RTF).
dropdown__note_holds() {
  python3 - "$(j_data_folder)/records.sqlite" "$1" <<'EOF'
import base64, json, sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    rows = db.execute("select value from records").fetchall()
except sqlite3.Error:
    sys.exit(1)
for (value,) in rows:
    try:
        record = json.loads(value)
    except (ValueError, TypeError):
        continue
    if isinstance(record, dict) and record.get("kind") == "text" and "rtfData" in record:
        if sys.argv[2].encode() in base64.b64decode(record["rtfData"]):
            sys.exit(0)
sys.exit(1)
EOF
}

# Whether the stored window defaults give a Space the layout $1.
dropdown__space_layout_is() {
  python3 - "$(j_settings_file)" "$1" <<'EOF'
import base64, json, sys
try:
    entry = json.load(open(sys.argv[1])).get("tiling.spaceWindowDefaults", {})
    raw = entry.get("v", "")
    defaults = json.loads(base64.b64decode(raw) if entry.get("t") == "data" else raw)
except Exception:
    sys.exit(1)
sys.exit(0 if any(d.get("layoutID") == sys.argv[2] for d in defaults.values()) else 1)
EOF
}

# A row of the dropdown switches to its Space, and the dropdown goes.
journey_dropdown_row_switches() {
  dropdown__start_app
  j_desktop_is 0 || j_fail "the session starts on desktop $(j_current_desktop), not the first"
  dropdown__open
  # The keyboard is on the current Space's row: down twice to the third and Return.
  j_key Down Down Return
  j_wait_until 10 j_desktop_is 2 || j_fail "the third row did not switch to the third desktop (on $(j_current_desktop))"
  j_wait_until 5 dropdown__gone || j_fail "the dropdown stayed open after the switch"

  # And by a click on the first row, under the header card.
  dropdown__open
  dropdown__click $((DX + 60)) $((DY + 99))
  j_wait_until 10 j_desktop_is 0 || j_fail "a click on the first row did not switch to the first desktop"
  j_wait_until 5 dropdown__gone || j_fail "the dropdown stayed open after the click on a row"
}

# "Notes for this Space" in the dropdown's header opens a note whose text takes the keys.
journey_dropdown_new_note_keeps_text() {
  dropdown__start_app
  dropdown__open
  # The notes button: the header's action line, at its right end.
  dropdown__click $((DX + DW - 24)) $((DY + 57))
  j_wait_until 10 j_app_window_shown '^Note' || j_fail "the notes button opened no note"
  j_wait_until 5 dropdown__gone || j_fail "the dropdown stayed open over the note, holding the keyboard"
  j_wait_until 10 j_active_is '^Note' || j_fail "the note did not take the keyboard (active: $(j_active_title))"
  j_type "typed from the dropdown"
  j_wait_until 15 dropdown__note_holds "typed from the dropdown" || j_fail "what was typed did not reach the note"
  j_stop_app
  dropdown__note_holds "typed from the dropdown" || j_fail "the note lost its text when the app quit"
}

# The arrange control's popovers take their first click: a tile of "Layout for this Space"
# becomes the Space's layout with the dropdown still open, and "All layouts…" in the
# arrange-once popover shows the grid at once.
journey_dropdown_arrange_first_click() {
  dropdown__start_app
  dropdown__open
  # The layout button: the arrange row's left end, above the footer.
  dropdown__click $((DX + 29)) $((DY + DH - 64))
  dropdown__read_popover "the layout button opened no picker"
  # The first tile, "Two columns", at the top left of the grid.
  dropdown__click $((PX + 83)) $((PY + 132))
  j_wait_until 5 dropdown__space_layout_is builtin.vertical || j_fail "the first click on a tile did not make it the Space's layout"
  j_wait_until 5 dropdown__popover_gone || j_fail "the picker stayed open after a layout was chosen"
  dropdown__shown || j_fail "choosing a layout closed the dropdown"

  # The arrange-once chevron, then "All layouts…", the short list's last row.
  dropdown__click $((DX + DW - 23)) $((DY + DH - 64))
  dropdown__read_popover "the chevron opened no arrange-once popover"
  dropdown__click $((PX + PW / 2)) $((PY + PH - 24))
  j_wait_until 5 dropdown__popover_wider_than 400 || j_fail "the first click on \"All layouts…\" did not show the grid"
  dropdown__shown || j_fail "the click in the popover closed the dropdown"
  j_key Escape
  j_wait_until 5 dropdown__popover_gone || j_fail "Escape did not close the popover"
  dropdown__shown || j_fail "Escape in the popover closed the dropdown too"
}
