#!/usr/bin/env bash
# Without a system tray, signed in, with no sticky open: Ana closes the home;
# launching the application again shows it, and so does the desktop entry's
# "Janela principal" action; the main window's menu ends with "Encerrar",
# which quits the application.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 false "Guardado"
app_sign_in ana@vellumix.localhost
nothing_shows() { [ -z "$(app_windows)" ]; }
within 20 nothing_shows || fail "a window is still on screen: $(app_windows)"

# Launched again, as from the desktop's menu.
"$journey_work/bundle/vellumix" >>"$journey_work/second.log" 2>&1 || fail "the second launch failed"
within 30 shows_main || fail "launching again did not show the home: $(app_windows)"
close_home

# The desktop entry's "Janela principal" action, with this journey's copy of the application.
entry="$build/resources/dev.tarno.vellumix.desktop"
action="$(sed -n '/^\[Desktop Action main-window\]/,/^\[/p' "$entry")"
grep -q "^Name=Janela principal$" <<<"$action" || fail "the desktop entry has no \"Janela principal\" action"
# shellcheck disable=SC2086
"$journey_work/bundle/vellumix" $(sed -n 's/^Exec=[^ ]* //p' <<<"$action") >>"$journey_work/second.log" 2>&1 ||
  fail "the main window action failed"
within 30 shows_main || fail "the \"Janela principal\" action did not show the main window"

# The main window's menu, from the first button of its tab strip; its last
# row, "Encerrar", quits.
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
menu_opens() {
  local try
  for try in 1 2 3; do
    click_in "$main" 22 20
    within 5 open_menu >/dev/null && return 0
    echo "menu try $try: none" >&2
  done
  return 1
}
menu_opens || fail "the main window's menu did not open"
menu="$(open_menu)"
screenshot "$journey_work/menu.png" "$menu"
keys Up
keys Return
within 20 app_ended || fail "the menu's last row did not end the application"
app=""
