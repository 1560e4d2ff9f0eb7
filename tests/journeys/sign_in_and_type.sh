#!/usr/bin/env bash
# Ana signs in through the sign-in window and sees her two open stickies (not
# the closed one); she clicks into one, types, and the text reaches the
# service as the note's content.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
groceries=$(new_id) calls=$(new_id) closed=$(new_id)
new_sticky "$groceries" 100 150 true "Compras"
new_sticky "$calls" 500 300 true "Ligações"
new_sticky "$closed" 800 100 false "Guardado"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky \"Compras\" is not on screen"
within 10 shows_window "Ligações" || fail "the sticky \"Ligações\" is not on screen"
shows_no_window "Guardado" || fail "a closed sticky shows"

window="$(window_id "Compras")"
has_a_line() { [ -n "$(page_lines "$window")" ]; }
within 30 has_a_line || fail "the sticky's page shows no text"
activate "$window"
click_line_end "$window" 1
type_text " e leite"
preview_is() { [ "$(note_field "$groceries" preview)" = "Compras e leite" ]; }
within 30 preview_is || fail "what Ana typed did not reach the service"
within 20 shows_window "Compras e leite" || fail "the sticky's title did not follow its text"
