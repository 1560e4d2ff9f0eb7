#!/usr/bin/env bash
# Ana's sticky "Mudança" holds more lines than its paper shows and tasks, so
# its footer counts them. She goes to the end of the note: its last line
# shows whole above the footer, not under it. The pointer on the page's voice
# button shows what it does.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
lines=""
for i in $(seq 1 14); do
  lines+="{\"type\": \"paragraph\", \"content\": [{\"type\": \"text\", \"text\": \"Linha $i da lista\"}]},"
done
title="$(note_document "$note" <<EOF_DOC
{"content": [{"type": "paragraph", "content": [{"type": "text", "text": "Mudança"}]}, $lines
  {"type": "taskList", "content": [
    {"type": "taskItem", "attrs": {"checked": true}, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "caixas"}]}]},
    {"type": "taskItem", "attrs": {"checked": false}, "content": [{"type": "paragraph", "content": [{"type": "text", "text": "Ultima linha, a mais longa"}]}]}]}]}
EOF_DOC
)"
new_sticky "$note" 200 200 true "$title"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Mudança" || fail "the sticky is not on screen"
sticky="$(window_id "Mudança")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
click_line_end "$sticky" 1
keys ctrl+End
# The paper is 300 x 260, 16 px in and 10 px down in its window: the footer
# takes its last 30 px, from 240 down. Between x 160 and 240 only the last
# line's words reach that low (the footer's count ends further left, its
# faces and the record button lie further right).
last_line_clear() {
  local bottom
  screenshot "$journey_work/page.png" "$sticky" || return 1
  bottom="$(look bands "$journey_work/page.png" 160 60 80 210 | awk '{ b = $1 + $2 } END { print b + 0 }')"
  ((bottom > 60 && bottom <= 240))
}
within 10 last_line_clear || fail "the note's last line lies under the footer: $(look bands "$journey_work/page.png" 160 60 80 210 | tail -n 2 | tr '\n' ' ')"

# The voice button, at the paper's lower right above the footer, names itself
# under the pointer: its tooltip shows beside it, over the page's lower left.
screenshot "$journey_work/resting.png" "$sticky"
pointer_to "$sticky" 279 219
tip_shown() {
  screenshot "$journey_work/hover.png" "$sticky" &&
    (($(look differ "$journey_work/resting.png" "$journey_work/hover.png" 150 150 95 120) > 200))
}
within 10 tip_shown || fail "the voice button shows no tooltip"
journey_end
