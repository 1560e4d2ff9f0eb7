#!/usr/bin/env bash
# Ana's long sticky "Roteiro da viagem" has a task far down, "comprar o plano
# de saúde", with a green picture under it and a blue one at its top. She
# shows the main window from the palette, searches "plano" in the library
# sidebar and Ctrl-clicks the hit: a new tab shows the sticky scrolled to the
# task (the green picture on screen, the blue one not).
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
look make "$journey_work/top.png" 240 60 1c71d8
top_key="$(upload_image "$journey_work/top.png" image/png)"
look make "$journey_work/below.png" 240 60 2ec27e
below_key="$(upload_image "$journey_work/below.png" image/png)"
[ -n "$top_key" ] && [ -n "$below_key" ] || fail "the pictures did not upload"

days() {
  local from=$1 to=$2 day sep=""
  for ((day = from; day <= to; day++)); do
    printf '%s{"type": "paragraph", "content": [{"type": "text", "text": "Dia %d: estrada e museu"}]}' "$sep" "$day"
    sep=","
  done
}
trip=$(new_id)
title="$(note_document "$trip" <<EOF_DOC
{"content": [
  {"type": "paragraph", "content": [{"type": "text", "text": "Roteiro da viagem"}]},
  {"type": "image", "attrs": {"key": "$top_key"}},
  $(days 1 40),
  {"type": "taskList", "content": [{"type": "taskItem", "attrs": {"blockId": "bloco-plano"},
    "content": [{"type": "paragraph", "content": [{"type": "text", "text": "comprar o plano de saúde"}]}]}]},
  {"type": "image", "attrs": {"key": "$below_key"}},
  $(days 41 70)]}
EOF_DOC
)"
new_sticky "$trip" 900 200 true "$title"
market=$(new_id)
new_sticky "$market" 200 200 false "Mercado"

app_sign_in ana@vellumix.localhost
# The sticky on the desktop shows its top: the blue picture. Its page opened
# the note's document, so the service knows the task's block.
within 60 shows_window "Roteiro da viagem" || fail "the sticky is not on screen"
sticky="$(window_id "Roteiro da viagem")"
within 30 shows_color "$sticky" 1c71d8 >/dev/null || fail "the sticky does not show the top of its page"
task_block() { service tasks | json "it.tasks.filter(t => t.noteId === '$trip').map(t => t.blockId).join(' ')"; }
within 30 eval '[ "$(task_block)" = bloco-plano ]' || fail "the service does not name the task's block: $(task_block)"

# The main window, from the palette.
open_in_main "$sticky" merc Mercado

# The sidebar's search mode (the 36 px header under the 40 px strip); the
# first hit is the row under the field.
header_y=58 search_x=65 hit_y=$((76 + 42 + 14))
click_in "$main" "$search_x" "$header_y"
within 10 window_settled "$main" || true
screenshot "$journey_work/search-empty.png" "$main"
type_text "plano"
# The service's hit is two lines, the note's title and the task's line with
# the word found; until it answers, the sidebar lists the notes it has itself
# by title alone, and those open at their top.
listed() {
  screenshot "$journey_work/search.png" "$main" &&
    (($(look differ "$journey_work/search-empty.png" "$journey_work/search.png" 30 $((hit_y + 10)) 200 14) > 40))
}
within 15 listed || fail "nothing is listed for \"plano\""
xdotool keydown ctrl
click_in "$main" 120 "$hit_y"
xdotool keyup ctrl
within 20 main_named "Roteiro da viagem" || fail "the hit did not open: $(main_window)"
within 30 shows_color "$main" 2ec27e >/dev/null || fail "the new tab is not scrolled to the task"
screenshot "$journey_work/scrolled.png" "$main"
! look find "$journey_work/scrolled.png" 1c71d8 >/dev/null || fail "the new tab still shows the top of the page"
journey_end
