#!/usr/bin/env bash
# Ana puts a board into her sticky "Ideias": on an empty line she types "/",
# picks "Quadro" and the board is made on the service and shows in the sticky.
# She clicks it: the board opens in the main window, where she writes a card;
# the sticky, still open beside it, shows the card in its picture.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 120 160 true "Ideias"
boards() { service_notes "it.filter(n => n.kind === 'board').map(n => n.id).sort().join(' ')"; }
before="$(boards)"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Ideias" || fail "the sticky is not on screen"
sticky="$(window_id "Ideias")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
click_line_end "$sticky" 1
keys Return
type_text "/"
keys Return

made() { [ "$(boards)" != "$before" ]; }
within 30 made || fail "no board was made on the service"
board="$(comm -13 <(tr ' ' '\n' <<<"$before") <(tr ' ' '\n' <<<"$(boards)") | sed -n 1p)"
[ "$(note_field "$board" kind)" = board ] || fail "the new note $board is not a board"

# The block is the board's picture: light grey, inside the sticky's paper;
# an empty board says so in grey letters, with no dark ink in it yet.
block_box() { shows_color "$sticky" F5F5F7; }
within 30 block_box >/dev/null || fail "the sticky shows no board"
read -r bx by bw bh <<<"$(block_box)"
[ "$bw" -gt 150 ] && [ "$bh" -gt 100 ] || fail "the board's picture is too small: ${bw}x$bh"
screenshot "$journey_work/shot.png" "$sticky"
ink() { screenshot "$journey_work/shot.png" "$sticky" && look find "$journey_work/shot.png" 1C1C1E "$bx" "$by" "$bw" "$bh" >/dev/null; }
ink && fail "the empty board's picture already shows ink"

click_in "$sticky" $((bx + bw / 2)) $((by + bh / 2))
within 30 shows_main || fail "clicking the board did not open the main window"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page in the main window never came online: $(main_window)"

# A card: the first tool of the board's bar, reached from the board with Tab.
read -r mw mh <<<"$(geometry_of "$main" | tr 'x+' '  ' | cut -d' ' -f1,2)"
click_in "$main" $((mw / 2)) $((mh * 2 / 3))
keys Tab
keys Return
type_text "Cartao"
keys ctrl+Return

within 30 ink || fail "the card drawn in the main window does not show in the sticky"
screenshot "$journey_work/canvas.png" "$sticky"
