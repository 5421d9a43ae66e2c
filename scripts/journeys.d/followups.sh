# Small seams where one part of a session meets another: the quick switcher right after a
# returning user's start.

# A returning user presses Super+0 the moment the app has taken its hotkeys, before the
# start's delayed steps: the quick switcher opens, and a digit in it switches.
journey_super0_right_after_start() {
  j_onboarded
  j_set_default switcher.tourSeen.v1 bool true
  j_mark_start
  setsid -f wendlow </dev/null >>"$J_WORK/app.out" 2>&1
  j_wait_until 60 followups__switcher_hotkey_taken || j_fail "the app did not take the quick switcher's hotkey within 60 s"
  j_key super+0
  j_wait_until 10 j_app_window_shown '^Quick Switcher$' ||
    j_fail "Super+0 right after the start did not open the quick switcher$(followups__blocked_note)"
  j_wait_until 10 j_active_is '^Quick Switcher$' || j_fail "the quick switcher did not take the keyboard (active: $(j_active_title))"
  j_key 2
  j_wait_until 10 j_desktop_is 1 || j_fail "the digit 2 did not go to desktop 2 (on $(j_current_desktop))"
  j_wait_app_ready
  [[ -z "$(followups__blocked_note)" ]] || j_fail "a press was turned away$(followups__blocked_note)"
}

# The app's log says it registered the quick switcher's chord (its first, Super+0).
followups__switcher_hotkey_taken() { grep -qE '\[Hotkey\] Registered hotkey .* successfully$' "$(j_app_log)" 2>/dev/null; }
followups__blocked_note() {
  j_log_has "Quick switcher blocked during onboarding" && echo ": the app said it was blocked during onboarding"
  return 0
}
