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
