#!/usr/bin/env bash
# Ana recolours a small sticky: she opens its palette from the title bar's
# colour button and picks blue (the paper turns blue, on the service too);
# then she opens the custom colour, drags in the picker that opens beside the
# sticky and clicks away: the sticky keeps the colour she dragged to, and it
# is her one recent colour.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 300 300 true "Cores" '"w":180,"h":120'

app_sign_in ana@vellumix.localhost
within 60 shows_window "Cores" || fail "the sticky is not on screen"
sticky="$(window_id "Cores")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"

# The paper lies 16 px in and 10 px down; the colour button's centre is 66 px
# from the paper's right edge, 16 px down. The capsule shows under the pointer.
pointer_to "$sticky" 60 60
click_in "$sticky" $((16 + 180 - 66)) $((10 + 16))

# The palette row: blue (#A8D8FF) and purple (#D7C4FF) are found by colour.
blue_swatch() { shows_color "$sticky" A8D8FF; }
within 10 blue_swatch >/dev/null || fail "the palette did not open"
screenshot "$journey_work/palette.png" "$sticky"
read -r bx by bw bh <<<"$(blue_swatch)"
read -r px _ pw _ <<<"$(shows_color "$sticky" D7C4FF)"
step=$(((px + pw / 2) - (bx + bw / 2)))
((step > 8 && step < 30)) || fail "the swatches are $step px apart"
click_in "$sticky" $((bx + bw / 2)) $((by + bh / 2))
blue_on_service() { [ "$(note_field "$note" color)" = blue ]; }
within 10 blue_on_service || fail "the service has \"$(note_field "$note" color)\", not blue"
# The paper's middle is blue once the spread has covered it.
paper_blue() { shows_color "$sticky" A8D8FF | awk '{ exit !($3 > 150 && $4 > 90) }'; }
within 10 paper_blue || fail "the paper did not turn blue"

# The custom swatch is the last of the row, three steps after blue.
pointer_to "$sticky" 60 60
click_in "$sticky" $((16 + 180 - 66)) $((10 + 16))
# Blue is the paper now: the row is there once its purple swatch shows in
# the bar, settled.
purple_in_bar() {
  screenshot "$journey_work/bar.png" "$sticky" && look find "$journey_work/bar.png" D7C4FF 0 0 400 40 | grep .
}
within 10 purple_in_bar >/dev/null || fail "the palette did not open again"
within 10 window_settled "$sticky" || fail "the palette row never settled"
read -r sx sy sw sh <<<"$(purple_in_bar)"
click_in "$sticky" $((sx + sw / 2 + 2 * step)) $((sy + sh / 2))
# The picker's window: about 240 px wide, named after the application; "WxH+X+Y".
picker_window() { app_windows | awk '$2 ~ /^2[0-9][0-9]x[0-9]+/ && $3 == "Vellumix" { print $2; found = 1 } END { exit !found }'; }
within 10 picker_window >/dev/null || fail "the custom colour's picker did not open (\"$(app_windows)\")"
IFS='x+' read -r _ _ qx qy <<<"$(picker_window)"
screenshot "$journey_work/picker.png"
# Drag across the saturation and brightness square (12 px in, 216 × 148).
timeout 5 xdotool mousemove $((qx + 40)) $((qy + 40)) mousedown 1 mousemove $((qx + 120)) $((qy + 80)) \
  mousemove $((qx + 200)) $((qy + 120)) mouseup 1
custom_on_service() { note_field "$note" color | grep -q '^#[0-9A-F]\{6\}$'; }
within 10 custom_on_service || fail "the dragged colour did not reach the service: \"$(note_field "$note" color)\""
dragged="$(note_field "$note" color)"

# A click away from the picker (on the desktop) closes it; the colour stays.
timeout 5 xdotool mousemove 40 40 click 1
picker_gone() { [ -z "$(picker_window)" ]; }
within 10 picker_gone || fail "a click outside did not close the picker"
holds_for 1 bash -c "true"
[ "$(note_field "$note" color)" = "$dragged" ] || fail "the colour changed after the picker closed"

app_quit
recents="$(sed -n 's/^recentNoteColors=//p' "$XDG_CONFIG_HOME/Vellumix/defaults.ini")"
case "$recents" in
*"$dragged"*) ;;
*) fail "the recent colours are \"$recents\", not \"$dragged\"" ;;
esac
[ "$(grep -o '#[0-9A-F]\{6\}' <<<"$recents" | wc -l)" -eq 1 ] || fail "more than one recent colour: $recents"
