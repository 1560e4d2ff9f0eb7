#!/usr/bin/env bash
# On a bare X server (no window manager), Ana deletes a sticky that lies
# under another one: its undo pill comes up above every sticky, where she
# can see it and undo.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
below=$(new_id) above=$(new_id)
new_sticky "$below" 200 300 true "Apagar"
new_sticky "$above" 260 260 true "Por cima"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Apagar" || fail "the sticky \"Apagar\" is not on screen"
within 10 shows_window "Por cima" || fail "the sticky \"Por cima\" is not on screen"
deleted="$(window_id "Apagar")" cover="$(window_id "Por cima")"
within 30 window_settled "$deleted" || fail "the sticky never settled"
# From here on the X server is bare: the journey's window manager goes.
for pid in "${journey_pids[@]}"; do
  if [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = openbox ]; then
    journey_stop "$pid"
  fi
done
xdotool windowraise "$cover"
# The windows of the screen, the top one first.
stacking() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'; }
# Which of the two windows is higher.
higher() { stacking | grep -m1 -x -e "$(printf 0x%x "$deleted")" -e "$(printf 0x%x "$cover")"; }
within 5 eval '[ "$(higher)" = "$(printf 0x%x "$cover")" ]' || fail "\"Por cima\" is not above \"Apagar\""
timeout 5 xdotool windowfocus --sync "$deleted" || true
keys ctrl+shift+BackSpace
is_pill() { [ "$(geometry_of "$deleted" | cut -d+ -f1)" = 252x74 ]; }
within 15 is_pill || fail "the sticky did not become its pill: $(geometry_of "$deleted")"
within 5 eval '[ "$(higher)" = "$(printf 0x%x "$deleted")" ]' || fail "the undo pill opened behind \"Por cima\""
keys ctrl+z
back() { [ "$(geometry_of "$deleted" | cut -d+ -f1)" = 332x294 ]; }
within 15 back || fail "the undo did not bring the sticky back: $(geometry_of "$deleted")"
journey_end
