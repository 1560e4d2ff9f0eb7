#!/usr/bin/env bash
# Ana opens the app for the first time today: the main window shows the team
# board it made. She searches "ovos" in the sidebar: the search says it looks
# only in that board, she asks it to look everywhere, and her sticky "Comprar
# ovos" is found; a click on it opens it in the tab.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
eggs=$(new_id)
new_sticky "$eggs" 200 200 false "Comprar ovos"

app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"

# The sidebar's search mode (the 36 px header under the 40 px strip). Under
# the 30 px field: the line saying where the search looks, with its button
# "Buscar em tudo" at the right; then the rows.
header_y=58 search_x=65 scope_y=121 everywhere_x=188 hit_y=160
click_in "$main" "$search_x" "$header_y"
within 10 window_settled "$main" || true
screenshot "$journey_work/search-empty.png" "$main"
type_text "ovos"
says_scope() {
  screenshot "$journey_work/scoped.png" "$main" &&
    (($(look differ "$journey_work/search-empty.png" "$journey_work/scoped.png" 16 $((scope_y - 9)) 90 18) > 20))
}
within 15 says_scope || fail "the search of the team board does not say it looks only there"
# Drawn where the list starts: "Nada encontrado." is centred (its right half
# alone reaches x 150), a row starts at the left (x 20 to 60).
shows_at() {
  screenshot "$journey_work/now.png" "$main" &&
    (($(look differ "$journey_work/search-empty.png" "$journey_work/now.png" "$1" $((hit_y - 12)) 40 20) > 10))
}
nothing_found() { shows_at 150 && ! shows_at 20; }
within 15 nothing_found || fail "the search of the board alone did not answer \"Nada encontrado.\""
click_in "$main" "$everywhere_x" "$scope_y"
# The scope line is gone once its pixels are: the place is then empty, or the
# first hit has moved up into it (on a busy machine the hits can come first).
scope_gone() {
  screenshot "$journey_work/everywhere.png" "$main" &&
    (($(look differ "$journey_work/scoped.png" "$journey_work/everywhere.png" 16 $((scope_y - 9)) 90 18) > 20))
}
within 15 scope_gone || fail "\"Buscar em tudo\" still says the search looks only in the board"
found() { shows_at 20; }
within 15 found || fail "the search everywhere lists nothing"
click_in "$main" 120 "$hit_y"
within 20 main_named "Comprar ovos" || fail "the sticky found is not the tab's: $(main_window)"
journey_end
