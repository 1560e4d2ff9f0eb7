#!/usr/bin/env bash
# Ana works in her sticky "Compras", then opens the main window's "Menu": its
# "Nota" menu acts on that sticky (the click made the main window active), and
# "Flutuar por cima" floats it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note="$(new_id)"
new_sticky "$note" 1060 560 true "Compras"

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky is not on screen"
sticky="$(window_id "Compras")"
within 30 window_settled "$sticky" || fail "the sticky never settled"

# The main window ("Janela principal"), then back into the sticky.
activate "$sticky"
keys ctrl+shift+l
within 30 shows_main || fail "the main window did not open"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$sticky"
sticky_in_front() { [ "$(topmost_window)" = "$sticky" ]; }
within 10 sticky_in_front || fail "the sticky did not come back to the front"

# "Menu", the first button of the main window's strip.
click_in "$main" 24 20
within 10 open_menu >/dev/null || fail "the main window's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
((${#rows[@]} >= 6)) || fail "the menu shows ${#rows[@]} rows: ${rows[*]}"
read -r top height _ <<<"${rows[4]}"
sub="$(row_submenu "$menu" "$top" "$height")" || fail "the \"Nota\" menu did not open"
mapfile -t note_rows < <(menu_rows "$sub")
screenshot "$journey_work/note-menu.png" "$sub"
[ "${note_rows[0]##* }" = enabled ] || fail "\"Flutuar por cima\" is disabled: ${note_rows[*]}"
read -r top height _ <<<"${note_rows[0]}"
click_in "$sub" 40 $((top + height / 2))

floating() { [ "$(service_notes "(it.find(n => n.id === '$note')?.layout ?? {}).floating")" = true ]; }
within 20 floating || fail "the sticky did not float"
