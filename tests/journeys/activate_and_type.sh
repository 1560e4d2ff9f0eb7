#!/usr/bin/env bash
# Ana types into one sticky, then brings another to the front the way a
# taskbar or pager does (the window manager's activation, not a click) and
# types straight away: the text arrives in that sticky, where its caret shows.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
groceries=$(new_id) calls=$(new_id)
new_sticky "$groceries" 100 150 true "Compras"
new_sticky "$calls" 550 300 true "Ligar"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky \"Compras\" is not on screen"
within 10 shows_window "Ligar" || fail "the sticky \"Ligar\" is not on screen"
first="$(window_id "Compras")" second="$(window_id "Ligar")"
for window in "$first" "$second"; do
  has_a_line() { [ -n "$(page_lines "$window")" ]; }
  within 30 has_a_line || fail "a sticky's page shows no text"
done

activate "$first"
click_line_end "$first" 1
type_text " e leite"
typed_first() { [ "$(note_field "$groceries" preview)" = "Compras e leite" ]; }
within 30 typed_first || fail "what Ana typed into \"Compras\" did not arrive: $(note_field "$groceries" preview)"

# The window manager's activation (_NET_ACTIVE_WINDOW), then keys at once.
timeout 5 xdotool windowactivate --sync "$second" || fail "the window manager did not activate \"Ligar\""
within 10 eval '[ "$(focused_window)" = "$(printf "0x%x" "$second")" ]' || fail "\"Ligar\" did not take the focus"
type_text "Bia "
typed_second() { [ "$(note_field "$calls" preview)" = "Bia Ligar" ]; }
within 30 typed_second || fail "the keys typed after the activation did not reach \"Ligar\": \"$(note_field "$calls" preview)\""
[ "$(note_field "$groceries" preview)" = "Compras e leite" ] || fail "\"Compras\" changed: $(note_field "$groceries" preview)"

# Back to the first the same way: its caret is where Ana left it.
timeout 5 xdotool windowactivate --sync "$first" || fail "the window manager did not activate \"Compras\""
type_text " e pao"
typed_again() { [ "$(note_field "$groceries" preview)" = "Compras e leite e pao" ]; }
within 30 typed_again || fail "the keys typed after coming back did not go where the caret was: \"$(note_field "$groceries" preview)\""
journey_end
