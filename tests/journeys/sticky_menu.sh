#!/usr/bin/env bash
# The sticky's menu leads only where the application can go: its last four
# items ("Mandar para o Claude…", "Abrir na janela principal", "Fechar
# sticky", "Apagar sticky") are enabled, and "Fechar sticky" closes the
# sticky while the service keeps it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note="$(new_id)"
new_sticky "$note" 200 300 true "Menu"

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
for ((i = n - 4; i < n; i++)); do
  [ "${rows[i]##* }" = enabled ] || fail "item $((i + 1)) of $n is disabled (${rows[*]})"
done

# "Fechar sticky": the window goes, the sticky stays on the service.
read -r top height _ <<<"${rows[n - 2]}"
click_in "$menu" 40 $((top + height / 2))
within 10 shows_no_window "Menu" || fail "\"Fechar sticky\" did not close the sticky"
[ "$(service_notes "it.filter(n => n.id === '$note').length")" = 1 ] || fail "closing the sticky removed it from the service"
