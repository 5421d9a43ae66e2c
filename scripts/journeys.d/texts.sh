# What the app says when it cannot do what was asked: seticon's refusal of an icon it cannot
# draw, and the toast of an automation that failed.

# The app's Space IDs in desktop order, from its own file of desktop identities.
texts__space_ids() { jq -r '.desktops[].id' "$(j_data_folder)/x11-desktops.json" 2>/dev/null; }

# Whether the state file's entry of Space ID $1 passes the jq test $2.
texts__state_says() {
  [[ "$(j_state 2>/dev/null | jq -r --argjson id "$1" ".[] | select(.id == \$id) | $2" 2>/dev/null)" == true ]]
}

texts__log_count_above() { (($(j_log_count "$1") > $2)); }

# Saves what the tray icon shows as $1 (a PNG); fails while it shows nothing but one colour.
texts__tray_icon_drawn() {
  local icon
  icon=$(j_tray_icon) || return 1
  import -window "$icon" "$1" 2>/dev/null || return 1
  (($(convert "$1" -format %k info: 2>/dev/null || echo 0) > 1))
}

# seticon with an icon that cannot be drawn: the Space keeps its icon, the tray keeps its
# badge, and the log and the state file say why; an icon that draws is taken and the refusal
# goes from the state file.
journey_seticon_refused_keeps_badge() {
  j_start_app
  local ids first
  mapfile -t ids < <(texts__space_ids)
  first=${ids[0]:-}
  [[ -n "$first" ]] || j_fail "no desktop identities in $(j_data_folder)"
  j_wait_until 10 texts__state_says "$first" '.name == "Desktop 1"' || j_fail "the state file does not list Desktop 1"
  j_wait_until 10 texts__tray_icon_drawn "$J_WORK/badge-before.png" || j_fail "the tray icon shows nothing at the start"

  # An unknown name, an emoji no font has (a character not yet assigned), a picture not there.
  local cases=(
    'no.such.icon|no.such.icon|no icon has that name'
    'emoji:%CD%B8|emoji:\u0378|no font here draws it'
    'custom:custom_DEADBEEF.png|custom:custom_DEADBEEF.png|no picture of that name loads from the custom icons folder'
  )
  local c given stored reason said
  for c in "${cases[@]}"; do
    IFS='|' read -r given stored reason <<<"$c"
    said=$(j_log_count "[URL] seticon refused")
    wendlow-open "wendlow://seticon?space=1&icon=$given" || j_fail "wendlow-open failed for $given"
    j_wait_until 10 texts__state_says "$first" ".iconRefused == {icon: \"$stored\", reason: \"$reason\"}" ||
      j_fail "the state file does not say why $given was refused: $(j_state | jq -c ".[] | select(.id == $first)")"
    texts__state_says "$first" '.icon == null' || j_fail "the refused $given was stored"
    j_wait_until 5 texts__log_count_above "[URL] seticon refused" "$said" || j_fail "the log does not say $given was refused"
    j_wait_until 5 texts__tray_icon_drawn "$J_WORK/badge-after.png" || j_fail "the tray icon went blank after $given"
    [[ "$(compare -metric AE "$J_WORK/badge-before.png" "$J_WORK/badge-after.png" null: 2>&1)" == 0 ]] ||
      j_fail "the tray icon changed after the refused $given"
  done

  wendlow-open 'wendlow://seticon?space=1&icon=star.fill'
  j_wait_until 10 texts__state_says "$first" '.icon == "star.fill" and .iconRefused == null' ||
    j_fail "star.fill was not taken: $(j_state | jq -c ".[] | select(.id == $first)")"
  j_wait_until 5 texts__tray_icon_drawn "$J_WORK/star.png" || j_fail "the tray icon shows nothing with star.fill"
}

# Automations that fail on entering a Space: each shows a toast that says in one line what
# failed and why, in words; what the program said goes to the log.
journey_failed_automation_toast() {
  j_start_app
  local ids
  mapfile -t ids < <(texts__space_ids)
  [[ -n "${ids[1]:-}" ]] || j_fail "no second desktop in $(j_data_folder)"
  j_stop_app

  # Two On Enter automations of the second desktop, as the automation editor stores them.
  local automations settings
  automations=$(jq -cn --arg space "${ids[1]}" '{($space): [
      {id: "6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", type: "runScript", trigger: "onEnter", enabled: true,
       config: {script: "echo \"line one of what it said\" >&2; exit 3"}},
      {id: "7A2B3C4D-5E6F-4B7C-9D8E-0F1A2B3C4D5E", type: "runShortcut", trigger: "onEnter", enabled: true,
       config: {name: "Focus"}}]}')
  settings=$(j_settings_file)
  jq --arg v "$(printf '%s' "$automations" | base64 -w0)" '.spaceAutomationsByID = {t: "data", v: $v}' "$settings" \
    >"$settings.new" && mv "$settings.new" "$settings" || j_fail "could not add the automations to $settings"

  j_start_app
  wmctrl -s 1
  j_wait_until 15 j_app_window_shown '^The script failed: it ended with status 3$' ||
    j_fail "no toast said the script failed; toasts: $(texts__toasts)"
  j_wait_until 15 j_app_window_shown '^Could not run the shortcut "Focus": Shortcuts are not available on Linux$' ||
    j_fail "no toast said the shortcut could not run; toasts: $(texts__toasts)"
  j_log_has "[AutomationRunner] Script failed with status: 3" || j_fail "the log does not have the script's failure"
  j_log_has "[AutomationRunner] Failed to run shortcut 'Focus': shortcuts is not installed" ||
    j_fail "the log does not have why the shortcut could not run"
  j_log_has "execvp" || j_fail "the log does not have what the system said"
  if texts__toasts | grep -q 'execvp\|(0)'; then j_fail "a toast has internal words: $(texts__toasts)"; fi
}

# The titles of the app's toasts shown now, one a line.
texts__toasts() {
  local pid w
  for pid in $(j_app_pids); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done
  done
}
