#!/usr/bin/env bash
# Ana presses Ctrl+K ("Abrir…", whose palette the application does not have
# yet) in the middle of her sticky's line: the text stays as it was, and then
# typing still works where the caret is.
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
keys BackSpace Home ctrl+k
type_text "X"
typed() { [ "$(note_field "$note" preview)" = "XCortar nunca" ]; }
within 30 typed || fail "Ctrl+K changed the text: \"$(note_field "$note" preview)\""
