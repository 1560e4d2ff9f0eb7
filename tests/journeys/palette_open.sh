#!/usr/bin/env bash
# Ana, over a sticky on her desktop, presses Ctrl+K: the command palette
# shows. She types part of another sticky's title and presses Return: the
# palette goes and that sticky is the main window's active tab. Ctrl+K
# again, Escape: the palette goes without opening anything.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

palette_title="Abrir sticky, Board, projeto ou ação…"
token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 true "Mercado"
new_sticky "$(new_id)" 600 200 false "Orçamento da reforma"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Mercado" || fail "the sticky is not on screen"
sticky="$(window_id "Mercado")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"

keys ctrl+k
within 20 shows_window "$palette_title" || fail "Ctrl+K over the sticky did not show the palette"
palette="$(window_id "$palette_title")"
within 10 window_settled "$palette" || fail "the palette never settled"
[ "$(focused_window)" = "$palette" ] || activate "$palette"
type_text "orcam"
screenshot "$journey_work/palette-typed.png" "$palette"
keys Return
within 20 shows_no_window "$palette_title" || fail "Return did not close the palette"
within 30 main_named "Orçamento da reforma" || fail "the chosen sticky is not the main window's active tab: $(main_window)"

activate "$sticky"
keys ctrl+k
within 20 shows_window "$palette_title" || fail "Ctrl+K did not show the palette a second time"
palette="$(window_id "$palette_title")"
within 10 window_settled "$palette" || fail "the palette never settled the second time"
keys Escape
within 20 shows_no_window "$palette_title" || fail "Escape did not close the palette"
journey_end
