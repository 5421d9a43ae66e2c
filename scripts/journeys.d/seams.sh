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
  j_wm_replace "$other"
  wendlow-open 'wendlow://switch?space=2' || j_fail "wendlow-open failed after the window manager was replaced"
  j_wait_until 10 j_desktop_is 1 || j_fail "a URL switch under $other did not move to desktop 2 (on $(j_current_desktop))"
  j_key super+0
  j_wait_until 10 j_app_window_shown "^Quick Switcher$" || j_fail "Super+0 did not open the quick switcher under $other"
  j_key 4
  j_wait_until 10 j_desktop_is 3 || j_fail "a digit in the quick switcher did not move to desktop 4 (on $(j_current_desktop))"
  j_app_runs || j_fail "the app ended"
}

