#!/usr/bin/env bash
# On a bare X server (the window manager is gone), Ana opens the main window
# over her sticky: she drags it by the empty part of its tab strip and it
# follows the pointer; its minimise button takes it off the screen, the
# sticky stays, and the desktop entry's "Janela principal" brings it back.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 true "Embaixo"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Embaixo" || fail "the sticky is not on screen"

# The window manager stops: nothing but the X server from here on.
for pid in "${journey_pids[@]}"; do
  [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = openbox ] && journey_stop "$pid"
done

# The main window: the one at least 720 wide (with no window manager every
# window lies straight on the screen, so the journeys' frameless test does not
# tell it).
main_shown() { app_windows | awk '{ split($2, s, /[x+]/); if (s[1] >= 720 && s[2] >= 480) print $1 }' | sed -n 1p | grep .; }
no_main() { ! main_shown >/dev/null; }

entry="$build/resources/dev.tarno.vellumix.desktop"
main_args="$(sed -n '/^\[Desktop Action main-window\]/,/^\[/s/^Exec=[^ ]* //p' "$entry")"
[ -n "$main_args" ] || fail "the desktop entry has no main window action"
# shellcheck disable=SC2086
"$journey_work/bundle/vellumix" $main_args >>"$journey_work/second.log" 2>&1 || fail "the main window action failed"
within 30 main_shown >/dev/null || fail "the main window did not show"
main="$(main_shown)"
within 10 window_settled "$main" || fail "the main window never settled"
read -r main_w main_h main_x main_y < <(geometry_of "$main" | tr 'x+' '  ')

# The strip's empty part: right of the tabs, left of the window's buttons.
xdotool mousemove --sync $((main_x + main_w - 260)) $((main_y + 20)) mousedown 1
for step in $(seq 1 15); do
  xdotool mousemove --sync $((main_x + main_w - 260 - step * 10)) $((main_y + 20 + step * 6))
done
xdotool mouseup 1
moved() {
  read -r _ _ x y < <(geometry_of "$main" | tr 'x+' '  ')
  ((x >= main_x - 160 && x <= main_x - 140 && y >= main_y + 80 && y <= main_y + 100))
}
within 10 moved || fail "the main window did not follow the pointer: $(geometry_of "$main"), from +$main_x+$main_y"

# The minimise button, third from the right of the strip's end.
read -r _ _ x y < <(geometry_of "$main" | tr 'x+' '  ')
xdotool mousemove --sync $((x + main_w - 88)) $((y + 20)) click 1
within 10 no_main || fail "the minimise button left the main window on screen"
shows_window "Embaixo" || fail "the sticky went away with the main window"

# shellcheck disable=SC2086
"$journey_work/bundle/vellumix" $main_args >>"$journey_work/second.log" 2>&1 || fail "the main window action failed"
within 30 main_shown >/dev/null || fail "\"Janela principal\" did not bring the main window back"
journey_end
