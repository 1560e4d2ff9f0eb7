#!/usr/bin/env bash
# Ana types a new paragraph under her sticky's line and takes it back with
# Ctrl+Z: all of it goes, its first letter too. She then makes the line a task
# with the formatting pill's "Status" and presses Ctrl+Z once: the task is a
# plain line again, and the line itself stays.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 300 300 true "Alpha plan draft" '"w":460,"h":300'

app_sign_in ana@vellumix.localhost
within 60 shows_window "Alpha plan draft" || fail "the sticky is not on screen"
sticky="$(window_id "Alpha plan draft")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
within 20 click_line_end "$sticky" 1 || fail "the page shows no text"
keys Return
type_text "hello world again"
preview_is() { [ "$(note_field "$note" preview)" = "$1" ]; }
within 30 preview_is $'Alpha plan draft\nhello world again' ||
  fail "what Ana typed did not arrive: \"$(note_field "$note" preview)\""

# More presses than the typing needs: nothing older than it may go.
keys ctrl+z ctrl+z ctrl+z ctrl+z
within 30 preview_is "Alpha plan draft" || fail "undo left \"$(note_field "$note" preview)\""
holds_for 2 preview_is "Alpha plan draft" || fail "undo went on to \"$(note_field "$note" preview)\""

# "Status" on the pill of a selected word: the line becomes a task. The pill's
# wide bar: 4 px of padding, the 41-px highlight cell, then 30-px cells (text
# colour, bold, italic, underline, strike, code, link, @), then Status.
click_line_end "$sticky" 1 || fail "the page shows no text"
keys ctrl+shift+Left
pill() { screenshot "$journey_work/look.png" "$sticky" && look find "$journey_work/look.png" FFFFFF 16 40 460 160; }
within 10 pill >/dev/null || fail "the pill did not appear over the selection"
read -r px py _ ph <<<"$(pill)"
click_in "$sticky" $((px + 4 + 41 + 8 * 30 + 15)) $((py + ph / 2))
is_task() { note_content "$note" | grep -q '"type":"taskList"'; }
within 30 is_task || fail "\"Status\" did not make the line a task: $(note_content "$note")"
keys ctrl+z
not_task() { ! is_task; }
within 30 not_task || fail "Ctrl+Z did not take the task back: $(note_content "$note")"
within 10 preview_is "Alpha plan draft" || fail "Ctrl+Z after \"Status\" changed the text: \"$(note_field "$note" preview)\""
journey_end
