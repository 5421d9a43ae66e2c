# Window drags as a user makes them on each window manager (scripts/journeys --wm NAME): a
# title-bar drag with a Super tap, released at each edge and corner of the screen, lands the
# window in the zone the preview showed, on the desktop it started on; of two overlapping
# windows the drag moves the one on top.

# Starts the app as a user who has been through the first-run window, with the drop zones
# armed by a tap of Super mid-drag.
wms__start_app() {
  mkdir -p "$(dirname "$(j_settings_file)")"
  printf '%s\n' '{"hasCompletedOnboarding": {"t": "bool", "v": true},' \
    ' "tiling.dragActivation": {"t": "string", "v": "tap"},' \
    ' "tiling.dragDestination": {"t": "string", "v": "zones"}}' >"$(j_settings_file)"
  j_start_app
}

# An xlogo window titled $1 at the X geometry $2 ("400x300+440+250"); its id once shown.
wms__window() {
  j__spawn "$J_WORK/.extra.$1.pid" xlogo -title "$1" -geometry "$2"
  j_wait_until 20 wms__shown "$1" || j_fail "the window $1 did not show"
  wms__named "$1"
}
wms__named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
wms__shown() { [[ -n "$(wms__named "$1")" ]]; }

# A window's outer frame, "x y width height": the client and the window manager's frame extents.
wms__frame() {
  local left right top bottom
  read -r left right top bottom <<<"$(xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')"
  xwininfo -id "$1" 2>/dev/null | awk -v l="${left:-0}" -v r="${right:-0}" -v t="${top:-0}" -v b="${bottom:-0}" '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print x - l, y - t, w + l + r, h + t + b}'
}
wms__frame_is() { [[ "$(wms__frame "$1")" == "$2" ]]; }
wms__frame_is_not() { [[ "$(wms__frame "$1")" != "$2" ]]; }
# Whether two frames "x y w h" agree within 2 px on every edge.
wms__near() {
  awk -v a="$1" -v b="$2" 'BEGIN {split(a, p, " "); split(b, q, " ");
    for (i = 1; i <= 4; i++) { d = p[i] - q[i]; if (d < -2 || d > 2) exit 1 } }'
}
wms__lands_on() { wms__near "$(wms__frame "$1")" "$2"; }

# The drop preview: the smallest shown window of the app, larger than 100 × 100, holding the
# pointer brought into the work area (over a panel at an edge it shows the zone beside it);
# "x y width height".
wms__preview() {
  local pid w x y ax ay aw ah
  read -r x y <<<"$(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')"
  read -r ax ay aw ah <<<"$(xprop -root -notype _NET_WORKAREA | sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')"
  if [[ -n "$ah" ]]; then
    ((x < ax)) && x=$ax
    ((y < ay)) && y=$ay
    ((x >= ax + aw)) && x=$((ax + aw - 1))
    ((y >= ay + ah)) && y=$((ay + ah - 1))
  fi
  for pid in $(j_app_pids); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
    done
  done | awk -v px="$x" -v py="$y" '$3 > 100 && $4 > 100 && px >= $1 && px < $1 + $3 && py >= $2 && py < $2 + $4 {
    if (!best || $3 * $4 < area) { best = $0; area = $3 * $4 } } END {if (best) print best; else exit 1}'
}
wms__preview_shown() { wms__preview >/dev/null; }

# Drags window $1 by its title bar, taps Super once the window follows, carries it to X Y and
# waits for the preview there; its frame goes to PREVIEW. The steps are a hand's pace.
wms__drag_to() {
  local id="$1" tx="$2" ty="$3" frame x y top start i sx sy
  frame=$(wms__frame "$id")
  read -r x y _ _ <<<"$frame"
  top=$(xprop -id "$id" -notype _NET_FRAME_EXTENTS | sed -n 's/.* = [0-9]*, [0-9]*, \([0-9]*\), .*/\1/p')
  sx=$((x + 80)) sy=$((y + ${top:-20} / 2))
  xdotool mousemove "$sx" "$sy" mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove $((sx + 4 * i)) $((sy + 3 * i))
    sleep 0.02
  done
  j_wait_until 10 wms__frame_is_not "$id" "$frame" || j_fail "the window manager did not move the window"
  start=$(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
  read -r sx sy <<<"$start"
  j_key super
  for i in $(seq 1 12); do
    xdotool mousemove $((sx + (tx - sx) * i / 12)) $((sy + (ty - sy) * i / 12))
    sleep 0.02
  done
  j_wait_until 10 wms__preview_shown || j_fail "no preview showed at $tx,$ty"
  PREVIEW=$(wms__preview)
}

wms__placed_since() { (($(j_log_count "placement.finished") > $1)); }

journey_drag_drops_at_each_edge_and_corner() {
  wms__start_app
  local id home w h at x y placed
  id=$(wms__window "Drop target" 400x300+440+250)
  home=$(wms__frame "$id")
  read -r w h <<<"$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
  for at in "2 $((h / 2)) left" "$((w - 3)) $((h / 2)) right" "$((w / 2)) 2 top" "$((w / 2)) $((h - 3)) bottom" \
    "2 2 top-left" "$((w - 3)) 2 top-right" "2 $((h - 3)) bottom-left" "$((w - 3)) $((h - 3)) bottom-right"; do
    set -- $at
    j_log "drop at the $3 ($1,$2)"
    wms__drag_to "$id" "$1" "$2"
    placed=$(j_log_count "placement.finished")
    xdotool mouseup 1
    j_wait_until 10 wms__lands_on "$id" "$PREVIEW" ||
      j_fail "dropped at the $3, the window is at $(wms__frame "$id"), not in the preview's $PREVIEW"
    # A window manager that ends its move where the preview is shows it there before the app
    # has placed it: the window goes back only once the app is done with it.
    j_wait_until 10 wms__placed_since "$placed" || j_fail "dropped at the $3, the app did not finish placing the window"
    j_desktop_is 0 || j_fail "dropped at the $3, the desktop changed to $(j_current_desktop)"
    xprop -id "$id" -notype _NET_WM_DESKTOP | grep -q ' = 0$' || j_fail "dropped at the $3, the window left the desktop"
    # Back to the middle for the next drop.
    read -r x y _ _ <<<"$home"
    wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz
    wmctrl -i -r "$id" -e "0,$x,$y,400,300"
    j_wait_until 10 wms__frame_is_not "$id" "$PREVIEW" || j_fail "the window did not go back to the middle"
  done
}

journey_drag_moves_the_top_of_two_overlapping_windows() {
  wms__start_app
  local below above belowAt w h
  below=$(wms__window "Below" 400x300+420+220)
  above=$(wms__window "Above" 400x300+500+250)
  wmctrl -i -a "$above"
  j_wait_until 10 wms__active "$above" || j_fail "the upper window did not take the focus"
  belowAt=$(wms__frame "$below")
  read -r w h <<<"$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
  wms__drag_to "$above" $((w / 5)) $((h / 2))
  xdotool mouseup 1
  j_wait_until 10 wms__lands_on "$above" "$PREVIEW" ||
    j_fail "the upper window is at $(wms__frame "$above"), not in the preview's $PREVIEW"
  [[ "$(wms__frame "$below")" == "$belowAt" ]] || j_fail "the lower window moved to $(wms__frame "$below")"
}
wms__active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$(($1))" ]]; }
