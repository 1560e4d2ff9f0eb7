#!/usr/bin/env bash
# On a desktop without a compositing manager, Ana drags one sticky beside
# another until their edges line up: no window covers the screen at any
# moment of the drag (it would black the screen out), and each sticky's window
# is shaped to its rounded paper (its transparent margin would show black).
# Then she opens the command palette: its window is only its card, with no
# black frame around it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 300 true "Arrastada"
new_sticky "$(new_id)" 700 300 true "Parada"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Arrastada" || fail "the sticky \"Arrastada\" is not on screen"
within 10 shows_window "Parada" || fail "the sticky \"Parada\" is not on screen"
dragged="$(window_id "Arrastada")"
within 20 window_settled "$dragged" || fail "the sticky never settled"

# The window's shape is its paper (300 × 260 here), not its whole frame.
shaped() { xwininfo -id "$1" -shape 2>/dev/null | grep -q "Window shape extents:  300x260+"; }
within 10 shaped "$dragged" || fail "the sticky's window is not shaped: $(xwininfo -id "$dragged" -shape 2>&1)"

# Press on the title bar and move towards the other sticky in small steps,
# listing the shown windows at each one.
read -r x y < <(geometry_of "$dragged" | sed 's/.*+\([0-9-]*\)+\([0-9-]*\)$/\1 \2/')
xdotool mousemove --sync $((x + 60)) $((y + 22)) mousedown 1
: >"$journey_work/during"
for step in $(seq 1 25); do
  xdotool mousemove --sync $((x + 60 + step * 20)) $((y + 22 + step))
  sleep 0.05
  app_windows >>"$journey_work/during"
done
xdotool mouseup 1
covering="$(awk -v w="$journey_screen_w" -v h="$journey_screen_h" \
  '{ split($2, size, /[x+]/); if (size[1] >= w - 10 && size[2] >= h - 10) print }' "$journey_work/during" | head -n 1)"
[ -z "$covering" ] || fail "a window covered the screen during the drag: $covering"
grep -q "^$dragged " "$journey_work/during" || fail "the sticky was not shown during the drag"
within 10 shaped "$(window_id "Parada")" || fail "the other sticky's window is not shaped"

palette_title="Abrir sticky, Board, projeto ou ação…"
activate "$(window_id "Parada")"
keys ctrl+k
within 20 shows_window "$palette_title" || fail "Ctrl+K did not show the palette"
palette="$(window_id "$palette_title")"
within 10 window_settled "$palette" || fail "the palette never settled"
# The card is 680 wide, 20 px below the window's top, in a 720 × 500 window.
card_shaped() { xwininfo -id "$palette" -shape 2>/dev/null | grep -q "Window shape extents:  680x[0-9]*+20+20"; }
within 10 card_shaped || fail "the palette's window is not shaped to its card: $(xwininfo -id "$palette" -shape 2>&1)"
screenshot "$journey_work/palette.png"
keys Escape
within 20 shows_no_window "$palette_title" || fail "Escape did not close the palette"
