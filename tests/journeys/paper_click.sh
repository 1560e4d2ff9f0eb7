#!/usr/bin/env bash
# Ana clicks the empty paper below her sticky's text and types: the caret was
# put at the end of the text, so what she types is added to it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Lista"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Lista" || fail "the sticky \"Lista\" is not on screen"
window="$(window_id "Lista")"
has_a_line() { [ -n "$(page_lines "$window")" ]; }
within 30 has_a_line || fail "the sticky's page shows no text"
activate "$window"
# Well below the only line, on empty paper.
size="$(geometry_of "$window")"
size="${size%%+*}"
click_in "$window" $((${size%x*} / 2)) $((${size#*x} - 60))
type_text " de compras"
appended() { [ "$(note_field "$note" preview)" = "Lista de compras" ]; }
within 30 appended || fail "the text was not added at the end: \"$(note_field "$note" preview)\""
