#!/usr/bin/env bash
# Ana selects a word in a sticky: the formatting pill appears beside it (below
# the first line, where there is no room above); she presses Bold on it and
# the word turns bold, in the note the service keeps.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 300 300 true "hello world" '"w":460,"h":300'

app_sign_in ana@vellumix.localhost
within 60 shows_window "hello world" || fail "the sticky is not on screen"
sticky="$(window_id "hello world")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
within 20 click_line_end "$sticky" 1 || fail "the page shows no text"
keys ctrl+shift+Left

# The pill is the white capsule on the yellow paper, under the title bar and
# above the footer's own white marks.
pill() {
  screenshot "$journey_work/look.png" "$sticky" && look find "$journey_work/look.png" FFFFFF 16 40 460 160
}
within 10 pill >/dev/null || fail "the pill did not appear over the selection"
screenshot "$journey_work/pill.png" "$sticky"
read -r px py pw ph <<<"$(pill)"
((pw > 380 && ph > 25 && ph < 45)) || fail "the pill is ${pw}x${ph}, not the wide bar"
((py > 60 && py < 110)) || fail "the pill (y $py) is not just below the first line"

# Bold is the fourth cell: after 4 px of padding, the 41-px highlight and the 30-px colour cells.
click_in "$sticky" $((px + 4 + 41 + 30 + 15)) $((py + ph / 2))
bold_on_service() { note_content "$note" | grep -q '"text":"world","marks":\[{"type":"bold"}'; }
within 30 bold_on_service || fail "the service's note has no bold \"world\": $(note_content "$note")"
[ "$(note_field "$note" preview)" = "hello world" ] || fail "the text changed: $(note_field "$note" preview)"
# Nothing but Ana's bold came into the note: no empty line before or after it
# (a key meant for the welcome window once landed in the opening sticky).
lines="$(note_content "$note" | node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>console.log(JSON.parse(s).content.length))')"
[ "$lines" = 1 ] || fail "the note has $lines blocks, not its one line: $(note_content "$note")"
