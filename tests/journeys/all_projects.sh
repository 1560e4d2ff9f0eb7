#!/usr/bin/env bash
# Ana, her main window's list hidden, chooses "Todos os projetos…" in the
# application's menu in the system tray: the main window comes up with the
# list showing her projects.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project="$(service -d '{"name":"Reforma"}' projects)"
[ -n "$(printf '%s' "$project" | json it.id)" ] || fail "the project was not made: $project"
defaults mainWindow.sidebarVisible false

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
shows_no_main || close_home

# The "Projetos" block: its header, the project, then "Todos os projetos…".
click_in "$(tray_icon)" 5 5 3
within 10 open_menu >/dev/null || fail "the status menu did not open"
menu="$(open_menu)"
rows="$(menu_rows "$menu")"
read -r top height _ < <(echo "$rows" | awk '$3 == "disabled" { header = 1; next } header && $3 == "enabled" { n++ } n == 2' | head -n 1)
[ -n "$height" ] || fail "the menu shows no \"Todos os projetos…\" after the project: $rows"
screenshot "$journey_work/status-menu.png" "$menu"
click_in "$menu" 40 $((top + height / 2))

within 30 shows_main || fail "\"Todos os projetos…\" did not show the main window"
list_shown() { grep -q 'sidebarVisible=.*true' "$XDG_CONFIG_HOME/Vellumix/defaults.ini"; }
within 10 list_shown || fail "the main window's list of projects did not show"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
screenshot "$journey_work/all-projects.png" "$main"
