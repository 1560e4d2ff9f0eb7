#!/usr/bin/env bash
# Ana's board "Mapa" holds her project "Casa" as a frame. Opened from a link,
# the board shows in the main window with the frame in the middle. She drags
# her sticky "Vaso" by its title bar over the frame: the frame lights up and a
# label beside the pointer says where the sticky will land. She lets go: the
# service has the sticky in the project.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project="$(service -d '{"name":"Casa"}' projects | json it.id)"
[ -n "$project" ] || fail "the project was not made"
board=$(new_id)
service -d "{\"id\":\"$board\",\"kind\":\"board\",\"color\":\"yellow\",\"font\":\"sans\",\"fontSize\":15,\
\"translucent\":false,\"temporary\":false,\"compactTags\":false,\"hideDone\":false,\"title\":\"Mapa\"}" notes >/dev/null
# The board's document as the page writes it: one node, the project's frame.
board_document "$board" <<<"[{\"kind\":\"project\",\"id\":\"casa\",\"folderId\":\"$project\",\"x\":0,\"y\":0}]"
note=$(new_id)
new_sticky "$note" 100 100 true "Vaso"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Vaso" || fail "the sticky is not on screen"
sticky="$(window_id "Vaso")"
within 20 window_settled "$sticky" || fail "the sticky never settled"

# The link names the frame: the board opens in the main window centred on it.
"$journey_work/bundle/vellumix" "vellumix://board/$board?node=casa" >>"$journey_work/second.log" 2>&1 ||
  fail "the second launch with the board's link failed"
within 30 main_named "Mapa" || fail "the main window does not show the board: $(main_window)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page never came online"

read -r main_w main_h main_x main_y < <(geometry_of "$main" | tr 'x+' '  ')
# The frame (360 × 260 at 100 %) stands at the middle of the board, which
# fills the card under the navigation row.
cx=$((main_x + main_w / 2))
cy=$((main_y + main_h / 2 + 34))
# A band across the frame's top edge, which the dragged sticky leaves free.
band_x=$((main_w / 2 - 150)) band_y=$((main_h / 2 + 34 - 145)) band_w=300 band_h=30
# The board as it stands once the frame came and was centred: two pictures
# in a row that agree.
screenshot "$journey_work/before.png" "$main"
steady() {
  mv "$journey_work/before.png" "$journey_work/earlier.png"
  screenshot "$journey_work/before.png" "$main"
  (($(look differ "$journey_work/earlier.png" "$journey_work/before.png") == 0))
}
within 20 steady || fail "the board never came to rest"

# Presses on the sticky's title bar and moves there in steps, the button held.
activate "$sticky"
read -r _ _ sx sy < <(geometry_of "$sticky" | tr 'x+' '  ')
grab_x=$((sx + 120)) grab_y=$((sy + 24))
xdotool mousemove --sync "$grab_x" "$grab_y" mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove --sync $((grab_x + (cx - grab_x) * step / 12)) $((grab_y + (cy - grab_y) * step / 12))
  sleep 0.05
done
# The label: a window of its own right of the pointer and below it.
wiggle=0
hint_shown() {
  wiggle=$((1 - wiggle))
  xdotool mousemove --sync $((cx + wiggle)) "$cy"
  app_windows | awk -v x="$cx" -v y="$cy" '{ split($2, g, /[x+]/); if (g[3] > x && g[3] < x + 60 && g[4] > y && g[4] < y + 60 && g[1] < 400 && g[2] < 100) found = 1 } END { exit !found }'
}
within 10 hint_shown || { xdotool mouseup 1; fail "no label showed where the sticky would land: $(app_windows)"; }
# The frame lights up as the sticky hovers it (it may be drawn a frame or two
# after the label shows).
lit=0
frame_lit() {
  screenshot "$journey_work/hover.png" "$main" &&
    lit="$(look differ "$journey_work/before.png" "$journey_work/hover.png" "$band_x" "$band_y" "$band_w" "$band_h")" &&
    ((lit > 100))
}
within 5 frame_lit || { xdotool mouseup 1; fail "the project's frame did not light up ($lit pixels changed)"; }
xdotool mouseup 1

filed() { [ "$(note_field "$note" folderId)" = "$project" ]; }
within 20 filed || fail "the sticky was not filed into the project: \"$(note_field "$note" folderId)\""
