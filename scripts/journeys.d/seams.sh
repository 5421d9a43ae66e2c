# Where one part of a session meets another: the first start, a start before the window
# manager, a crash, a script, another login.

# The first start: the icon docks in the tray, the welcome window shows, launch at login is
# turned on, and the state file lists the desktops.
journey_first_start() {
  j_start_app
  j_tray_icon_docked || j_fail "the tray icon is not docked"
  j_wait_until 15 j_app_window_shown '^Welcome to Wendlow$' || j_fail "the first-run window did not show"
  local entry="$XDG_CONFIG_HOME/autostart/wendlow.desktop"
  j_wait_until 10 test -s "$entry" || j_fail "no autostart entry at $entry"
  grep -q "^Exec=.*$J_PREFIX/bin/wendlow" "$entry" || j_fail "the autostart entry does not start the installed app: $(grep ^Exec= "$entry")"
  j_wait_until 10 j__state_lists_desktops 4 || j_fail "the state file does not list the 4 desktops: $(j_state 2>&1 | head -c 300)"
  j_log_has "[Platform] backend: x11" || j_fail "the app did not take the X11 desktop: $(grep -F '[Platform]' "$(j_app_log)")"
}

j__state_lists_desktops() { [[ "$(j_state 2>/dev/null | jq length 2>/dev/null)" == "$1" ]]; }

# Started at login before the window manager: the app takes the X11 desktop, waits for a
# window manager and takes up its desktops once one comes, and follows another that replaces it.
journey_started_before_wm() {
  j_onboarded
  j_wm_stop
  j_start_app
  j_log_has "[Platform] backend: x11" || j_fail "the app did not take the X11 desktop: $(grep -F '[Platform]' "$(j_app_log)")"
  j_wm_start
  j_wait_until 20 j__state_lists_desktops 4 || j_fail "the desktops were not taken up once the window manager came"
  wendlow-open 'wendlow://switch?space=3' || j_fail "wendlow-open failed"
  j_wait_until 10 j_desktop_is 2 || j_fail "a URL switch did not move to desktop 3 (on $(j_current_desktop))"
  local other=xfwm4
  [[ "$J_WM" == xfwm4 ]] && other=openbox
  # fluxbox holds on to the screen when another window manager asks to replace it: it goes first.
  if [[ "$J_WM" == fluxbox ]]; then
    j_wm_stop
    j_wm_start "$other"
  else
    j_wm_replace "$other"
  fi
  wendlow-open 'wendlow://switch?space=2' || j_fail "wendlow-open failed after the window manager was replaced"
  j_wait_until 10 j_desktop_is 1 || j_fail "a URL switch under $other did not move to desktop 2 (on $(j_current_desktop))"
  j_key super+0
  j_wait_until 10 j_app_window_shown "^Quick Switcher$" || j_fail "Super+0 did not open the quick switcher under $other"
  # A window manager that has just taken over can be slow to hand a new window the keyboard.
  j_wait_until 10 j_active_is "^Quick Switcher$" || j_fail "the quick switcher did not take the keyboard under $other (active: $(j_active_title))"
  j_key 4
  j_wait_until 10 j_desktop_is 3 || j_fail "a digit in the quick switcher did not move to desktop 4 (on $(j_current_desktop), active: $(j_active_title))"
  j_app_runs || j_fail "the app ended"
}


# Super+0 opens the quick switcher; a digit goes to that desktop and closes it.
journey_super0_and_a_digit() {
  j_onboarded
  # A user who has seen the switcher's guided tour.
  j_set_default switcher.tourSeen.v1 bool true
  j_start_app
  j_key super+0
  j_wait_until 10 j_app_window_shown '^Quick Switcher$' || j_fail "Super+0 did not open the quick switcher"
  j_wait_until 10 j_active_is '^Quick Switcher$' || j_fail "the quick switcher did not take the keyboard (active: $(j_active_title))"
  j_key 3
  j_wait_until 10 j_desktop_is 2 || j_fail "the digit 3 did not go to desktop 3 (on $(j_current_desktop))"
  j_wait_until 10 j__switcher_left || j_fail "the quick switcher kept the keyboard after the switch"
}

# Ctrl+Alt+N shows the current desktop's note; what is typed is kept across a quit.
journey_note_typing_kept() {
  j_onboarded
  j_start_app
  j_key ctrl+alt+n
  j_wait_until 10 j_app_window_shown '^Note$' || j_fail "Ctrl+Alt+N showed no note"
  j_wait_until 10 j_active_is '^Note$' || j_fail "the note did not take the keyboard (active: $(j_active_title))"
  j_type "typed before the quit"
  j_stop_app
  j_notes_contain "typed before the quit" || j_fail "what was typed is not stored: $(j_notes_text | head -c 300)"
  j_start_app
  j_notes_contain "typed before the quit" || j_fail "the note lost its text at the next start"
}

# The terminal the app was started from closes: the app quits the orderly way and keeps what
# was typed into a note just before.
journey_terminal_closed() {
  j_onboarded
  j_mark_start
  script -qefc wendlow /dev/null >>"$J_WORK/terminal.out" 2>&1 </dev/null &
  local terminal=$!
  j_wait_app_ready
  j_key ctrl+alt+n
  j_wait_until 10 j_active_is '^Note$' || j_fail "the note did not take the keyboard"
  j_type "typed just before the hang-up"
  # The terminal window closes: the terminal ends, which hangs up what runs in it.
  kill -TERM "$terminal"
  j_wait_until 15 j_app_gone || j_fail "the app did not end with its terminal"
  j_log_has "Shutdown complete" || j_fail "the app ended without its shutdown"
  j_notes_contain "typed just before the hang-up" || j_fail "what was typed last was lost"
}

# wendlow-open with no app running starts it apart from the caller's terminal, returns once
# the URL has run, and hands later URLs to it.
journey_wendlow_open() {
  j_onboarded
  j_mark_start
  j_in_terminal 30 wendlow-open 'wendlow://switch?space=3' || j_fail "wendlow-open with no app running did not return within 30 s (status $?)"
  j_desktop_is 2 || j_wait_until 5 j_desktop_is 2 || j_fail "the URL did not switch to desktop 3 (on $(j_current_desktop))"
  j_wait_app_ready
  j_runs_apart "$J_APP_PID" || j_fail "the app is not apart from the caller: session $(j_session_of "$J_APP_PID"), terminal $(j_terminal_of "$J_APP_PID"), stdout $(j_stream_of "$J_APP_PID" 1)"
  j_app_runs || j_fail "the app ended with the terminal that started it"
  j_in_terminal 10 wendlow-open 'wendlow://switch?space=2' || j_fail "wendlow-open with the app running failed (status $?)"
  j_wait_until 5 j_desktop_is 1 || j_fail "the second URL did not switch to desktop 2"
  [[ "$(j_app_count)" == 1 ]] || j_fail "$(j_app_count) apps run"
}

# xdg-open does the same through the desktop entry.
journey_xdg_open() {
  j_onboarded
  j_install_url_handler
  j_mark_start
  j_in_terminal 30 xdg-open 'wendlow://switch?space=4' || j_fail "xdg-open with no app running did not return within 30 s (status $?)"
  j_wait_until 10 j_desktop_is 3 || j_fail "the URL did not switch to desktop 4 (on $(j_current_desktop))"
  j_wait_app_ready
  j_runs_apart "$J_APP_PID" || j_fail "the app is not apart from the caller"
  j_in_terminal 10 xdg-open 'wendlow://switch?space=1' || j_fail "xdg-open with the app running failed (status $?)"
  j_wait_until 10 j_desktop_is 0 || j_fail "the second URL did not switch to desktop 1"
  [[ "$(j_app_count)" == 1 ]] || j_fail "$(j_app_count) apps run"
}

# wendlow workspace: the first command starts the app apart; save, list and restore through it;
# a workspace added to the file by hand meanwhile is kept by the next save.
journey_workspace_save_list_restore() {
  j_onboarded
  j__spawn "$J_WORK/.extra.xlogo.pid" xlogo -geometry 300x200+100+120
  j_wait_until 10 j__window_named_shown '^xlogo$' || j_fail "xlogo did not show"
  j_mark_start
  local out
  out=$(timeout 30 wendlow workspace list) || j_fail "workspace list with no app running failed: $out"
  [[ "$(jq length <<<"$out")" == 0 ]] || j_fail "a fresh user has workspaces: $out"
  j_wait_app_ready
  j_runs_apart "$J_APP_PID" || j_fail "the app the command started is not apart from the caller"
  out=$(wendlow workspace save Work) || j_fail "workspace save failed: $out"
  local id
  id=$(jq -r .id <<<"$out")
  [[ "$id" =~ ^[0-9A-F-]{36}$ ]] || j_fail "save printed no id: $out"
  local file
  file="$(j_data_folder)/WindowLayout/workspaces.json"
  jq -e --arg id "$id" 'map(.id) | index($id)' "$file" >/dev/null || j_fail "workspaces.json does not hold the workspace"
  wendlow workspace list | jq -e 'map(.name) | index("Work")' >/dev/null || j_fail "list does not show Work"
  # Added by hand while the app runs.
  jq '. + [.[0] | .id = "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F" | .name = "By hand"]' "$file" >"$file.new" && mv "$file.new" "$file"
  wendlow workspace save Later >/dev/null || j_fail "the second save failed"
  [[ "$(jq -c 'map(.name)' "$file")" == '["Work","By hand","Later"]' ]] || j_fail "the hand-made workspace was written over: $(jq -c 'map(.name)' "$file")"
  local xlogo
  xlogo=$(xdotool search --onlyvisible --name '^xlogo$' | head -1)
  local before
  before=$(j__geometry "$xlogo")
  xdotool windowmove "$xlogo" 500 400
  j_wait_until 10 j__geometry_differs "$xlogo" "$before" || j_fail "xlogo did not move"
  out=$(wendlow workspace restore "$id") || j_fail "restore failed: $out"
  [[ "$out" == Restored\ 1\ windows* ]] || j_fail "restore said: $out"
  j_wait_until 10 j__geometry_is "$xlogo" "$before" || j_fail "xlogo is at $(j__geometry "$xlogo"), not back at $before"
}
j__window_named_shown() { [[ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]]; }
j__geometry() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/ *Position: \([0-9,]*\).*/\1/p'; }
j__geometry_is() { [[ "$(j__geometry "$1")" == "$2" ]]; }
j__geometry_differs() { [[ "$(j__geometry "$1")" != "$2" ]]; }

# kill -9, then a start at once: an app runs (one), the URL runs, the notes are intact.
journey_kill_9_then_start() {
  j_onboarded
  j_start_app
  j_key ctrl+alt+n
  j_wait_until 10 j_active_is '^Note$' || j_fail "the note did not take the keyboard"
  j_type "kept through a crash"
  j_wait_until 10 j_notes_contain "kept through a crash" || j_fail "the note's text was not stored"
  local round
  for round in 1 2 3; do
    j_mark_start
    kill -KILL "$J_APP_PID"
    wendlow-open "wendlow://switch?space=$((round + 1))" >>"$J_WORK/open.out" 2>&1 ||
      j_fail "round $round: the start right after kill -9 failed: $(tail -1 "$J_WORK/open.out")"
    j_wait_app_ready
    j_wait_until 10 j_desktop_is "$round" || j_fail "round $round: the URL did not run (on $(j_current_desktop))"
    [[ "$(j_app_count)" == 1 ]] || j_fail "round $round: $(j_app_count) apps run"
  done
  j_notes_contain "kept through a crash" || j_fail "the note lost its text"
}

# The app started before the window manager: see journey_started_before_wm above.

# Quitting while the first-run window is open (SIGTERM at logout, Ctrl-C) shows it again at
# the next start.
journey_quit_during_first_run() {
  local signal
  for signal in TERM INT; do
    j_start_app
    j_wait_until 15 j_app_window_shown '^Welcome to Wendlow$' || j_fail "the first-run window did not show"
    kill "-$signal" "$J_APP_PID"
    j_wait_until 15 j_app_gone || j_fail "SIG$signal did not quit the app"
    [[ "$(j_default hasCompletedOnboarding)" != true ]] || j_fail "SIG$signal during the first run marked onboarding done"
  done
  j_start_app
  j_wait_until 15 j_app_window_shown '^Welcome to Wendlow$' || j_fail "the next start skipped the first-run window"
}

# A second start opens the settings window of the running app and ends.
journey_second_start_opens_settings() {
  j_onboarded
  j_start_app
  timeout 15 wendlow || j_fail "the second start did not end (status $?)"
  j_wait_until 10 j_app_window_shown '^Wendlow Settings$' || j_fail "the settings window did not open"
  [[ "$(j_app_count)" == 1 ]] || j_fail "$(j_app_count) apps run"
}

# A start from another runtime folder, or none (su -l, ssh -X, cron), reaches the running app.
journey_start_from_another_runtime_folder() {
  j_onboarded
  j_start_app
  local other="$J_WORK/other-runtime"
  mkdir -p "$other"
  chmod 700 "$other"
  XDG_RUNTIME_DIR="$other" timeout 15 wendlow-open 'wendlow://switch?space=2' || j_fail "wendlow-open from another runtime folder failed (status $?)"
  j_wait_until 10 j_desktop_is 1 || j_fail "its URL did not run"
  env -u XDG_RUNTIME_DIR timeout 15 wendlow 'wendlow://switch?space=3' || j_fail "a start without a runtime folder failed (status $?)"
  j_wait_until 10 j_desktop_is 2 || j_fail "its URL did not run"
  XDG_RUNTIME_DIR="$other" timeout 15 wendlow workspace list >/dev/null || j_fail "a workspace command from another runtime folder failed"
  [[ "$(j_app_count)" == 1 ]] || j_fail "$(j_app_count) apps run"
  j_wait_until 5 j__one_icon_docked || j_fail "$(j__docked_icons) tray icons"
}
j__one_icon_docked() { [[ "$(j__docked_icons)" == 1 ]]; }
j__docked_icons() {
  local tray n=0
  for tray in $(j__tray_windows); do
    n=$((n + $(xwininfo -tree -id "$tray" 2>/dev/null | grep -c '"Wendlow"')))
  done
  echo "$n"
}
j__switcher_left() { [[ "$(j_active_title)" != "Quick Switcher" ]]; }
