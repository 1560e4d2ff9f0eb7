#!/usr/bin/env bash
# Ana presses Ctrl+K in the middle of her sticky's line: the palette opens
# and the key never reaches the page. Escape closes it; the text stays as it
# was. Ctrl+Alt+Z ("Desfazer apagar sticky", disabled with nothing deleted)
# does nothing either, and typing goes on where the caret is.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Cortar nunca"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Cortar nunca" || fail "the sticky is not on screen"
window="$(window_id "Cortar nunca")"
has_a_line() { [ -n "$(page_lines "$window")" ]; }
within 30 has_a_line || fail "the sticky's page shows no text"
activate "$window"
click_line_end "$window" 1 || fail "no line to click"
# A letter typed first shows the page has the keyboard and the caret sits at
# the line's end before the keys under test go in.
type_text "Y"
at_end() { [ "$(note_field "$note" preview)" = "Cortar nuncaY" ]; }
within 30 at_end || fail "typing after the click did not reach the sticky"
palette_title="Abrir sticky, Board, projeto ou ação…"
keys BackSpace Home ctrl+k
within 20 shows_window "$palette_title" || fail "Ctrl+K did not show the palette"
palette="$(window_id "$palette_title")"
within 10 window_settled "$palette" || fail "the palette never settled"
keys Escape
within 20 shows_no_window "$palette_title" || fail "Escape did not close the palette"
as_before() { [ "$(note_field "$note" preview)" = "Cortar nunca" ]; }
within 30 as_before || fail "Ctrl+K changed the text: \"$(note_field "$note" preview)\""
activate "$window"
keys ctrl+alt+z
type_text "X"
typed() { [ "$(note_field "$note" preview)" = "XCortar nunca" ]; }
within 30 typed || fail "Ctrl+Alt+Z changed the text, or typing after the palette did not go where the caret was: \"$(note_field "$note" preview)\""
