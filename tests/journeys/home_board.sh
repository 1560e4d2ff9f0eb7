#!/usr/bin/env bash
# Ana, with no sticky open, clicks the application's icon in the system tray:
# the main window shows the team's board "Equipe", made on the service once,
# and the board's page is online with the service. Clicking again makes no
# second board.
JOURNEY_TRAY=1
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 false "Guardado"

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"
boards() { service_notes "it.filter(n => n.kind === 'board').length"; }


click_in "$icon" 5 5
within 30 main_named "Equipe" || fail "the main window does not show the team's board: $(main_window)"
one_board() { [ "$(boards)" = 1 ]; }
within 20 one_board || fail "the team's board is not on the service ($(boards) boards)"
main="$(main_window | cut -d' ' -f1)"
# The page's status light turns green once its socket is with the service.
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page never came online"
screenshot "$journey_work/board.png" "$main"

click_in "$icon" 5 5
holds_for 5 one_board || fail "showing the home again made another board"
