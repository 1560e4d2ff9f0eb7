#!/usr/bin/env bash
# The sticky's menu leads nowhere it cannot go: "Abrir na janela principal"
# is there but disabled (no main window yet), while "Mandar para o Claude…",
# "Fechar sticky" and "Apagar sticky" work.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 300 true "Menu"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Menu" || fail "the sticky is not on screen"
sticky="$(window_id "Menu")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
open_sticky_menu "$sticky"
within 10 open_menu >/dev/null || fail "the sticky's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
screenshot "$journey_work/sticky-menu.png" "$menu"
n=${#rows[@]}
((n >= 5)) || fail "the menu shows $n items"
# From the bottom: Apagar sticky, Fechar sticky, Abrir na janela principal,
# Mandar para o Claude…
[ "${rows[n - 1]##* }" = enabled ] || fail "\"Apagar sticky\" is disabled (${rows[*]})"
[ "${rows[n - 2]##* }" = enabled ] || fail "\"Fechar sticky\" is disabled (${rows[*]})"
[ "${rows[n - 3]##* }" = disabled ] || fail "\"Abrir na janela principal\" leads nowhere but is enabled"
[ "${rows[n - 4]##* }" = enabled ] || fail "\"Mandar para o Claude…\" is disabled (${rows[*]})"

# Clicking the disabled item does nothing: the menu stays, no window opens.
# Windows the window manager manages (tooltips and menus are not among them).
managed() { app_windows | cut -d' ' -f1 | while read -r id; do
  xwininfo -id "$id" | grep -q "Override Redirect State: no" && echo "$id"; done | wc -l; }
before="$(managed)"
read -r top height _ <<<"${rows[n - 3]}"
click_in "$menu" 40 $((top + height / 2))
holds_for 1 open_menu >/dev/null || fail "clicking a disabled item closed the menu"
keys Escape
menu_closed() { ! open_menu >/dev/null; }
within 5 menu_closed || fail "Escape did not close the menu"
[ "$(managed)" = "$before" ] || fail "the disabled item opened a window"
