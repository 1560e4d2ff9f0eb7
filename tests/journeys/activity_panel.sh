#!/usr/bin/env bash
# Ana opens her sticky "Mercado" in the main window from the palette and
# shows the activity panel with the strip's button: it lists today's events
# of the sticky. Bruno edits the sticky (through the stand-in): at the
# panel's next refresh, within the minute, his row with his avatar appears
# at the top of the list.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Mercado"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Mercado" || fail "the sticky is not on screen"
sticky="$(window_id "Mercado")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
open_in_main "$sticky" merc Mercado
size="$(geometry_of "$main")"
width=${size%%x*} height=${size##*x}

# The strip's trailing buttons (28 px, 4 apart, 10 px in from the right):
# the activity panel's comes first of five. The panel is 300 px wide at the
# window's right edge, under the 40 px strip; its list starts 16 px in, clear
# of the content card's shadow.
button_x=$((width - 10 - 5 * 28 - 4 * 4 + 14))
panel=($((width - 300)) 40 300 $((height - 40)))
list=($((width - 284)) 80 270 $((height - 80)))
screenshot "$journey_work/before.png" "$main"
click_in "$main" "$button_x" 20
panel_open() {
  screenshot "$journey_work/now.png" "$main" &&
    (($(look differ "$journey_work/before.png" "$journey_work/now.png" "${panel[@]}") > 500))
}
within 10 panel_open || fail "the strip's button did not show the activity panel"
listed() {
  screenshot "$journey_work/now.png" "$main" &&
    (($(look bands "$journey_work/now.png" "${list[@]}" | wc -l) >= 2))
}
within 20 listed || fail "the panel does not list the sticky's events"
screenshot "$journey_work/panel-before.png" "$main"
# Only Ana's own events so far: no one else's avatar.
[ -z "$(look find "$journey_work/panel-before.png" 8e8e93 "${list[@]}")" ] ||
  fail "an avatar shows before anyone else edited"

admin -X PUT -d "{\"preview\":\"Mercado\\nleite e pão\",\"actorId\":\"u-bruno\"}" "notes/$note/content" ||
  fail "the stand-in did not take Bruno's edit"
avatar_top() {
  local found
  screenshot "$journey_work/now.png" "$main" &&
    found="$(look find "$journey_work/now.png" 8e8e93 "${list[@]}")" && [ -n "$found" ] &&
    read -r _ y _ <<<"$found" && ((y < 170))
}
within 75 avatar_top || fail "Bruno's edit did not appear at the top of the panel"
screenshot "$journey_work/panel-after.png" "$main"
journey_end
