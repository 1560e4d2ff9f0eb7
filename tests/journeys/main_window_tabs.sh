#!/usr/bin/env bash
# Ana, with no sticky open, clicks the application's icon in the system tray:
# the main window shows. From a sticky's menu she opens the sticky in the main
# window: the sticky's own window closes and the sticky is the active tab. She
# quits, starts again and shows the main window: the tab is still there.
JOURNEY_TRAY=1
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 false "Guardado"

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"


# The home shows once the account has loaded: the main window. Its own close
# button, at the strip's end, only hides it.
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
screenshot "$journey_work/main-window.png" "$main"
main_size="$(geometry_of "$main")"
click_in "$main" $((${main_size%%x*} - 24)) 20
hidden() { [ -z "$(main_window)" ]; }
within 10 hidden || fail "the main window's close button did not hide it"

click_in "$(tray_icon)" 5 5
within 20 shows_main || fail "activating the status icon did not show the main window"
[ "$(main_window | cut -d' ' -f1)" = "$main" ] || fail "the status icon showed another main window"
click_in "$main" $((${main_size%%x*} - 24)) 20
within 10 hidden || fail "the main window's close button did not hide it again"

# A sticky on the desktop, opened in the main window from its menu.
note=$(new_id)
new_sticky "$note" 300 320 true "Mercado"
within 60 shows_window "Mercado" || fail "the new sticky is not on screen"
sticky="$(window_id "Mercado")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
open_sticky_menu "$sticky"
within 10 open_menu >/dev/null || fail "the sticky's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
n=${#rows[@]}
read -r top height state <<<"${rows[n - 3]}"
[ "$state" = enabled ] || fail "\"Abrir na janela principal\" is disabled (${rows[*]})"
click_in "$menu" 40 $((top + height / 2))
sticky_gone() { [ -z "$(geometry_of "$sticky")" ]; }
within 20 sticky_gone || fail "the sticky's own window stayed"
within 20 main_named "Mercado" || fail "the main window does not show the sticky as its active tab: $(main_window)"
[ "$(main_window | cut -d' ' -f1)" = "$main" ] || fail "the main window came back as another window"
screenshot "$journey_work/main-window-sticky.png" "$(main_window | cut -d' ' -f1)"

app_quit
app_start
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray after the restart"
click_in "$(tray_icon)" 5 5
within 30 main_named "Mercado" || fail "the tab did not come back after the restart: $(main_window)"
