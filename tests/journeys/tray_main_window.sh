#!/usr/bin/env bash
# Ana has a sticky on screen and clicks the application's icon in the system
# tray: the main window shows, as the icon's menu item "Janela principal"
# does, whatever else is on screen. Her right click opens the icon's menu
# each time, however soon after the last one (the menu closed with Escape and
# the icon right-clicked again at once).
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 true "Na mesa"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Na mesa" || fail "the sticky is not on screen"
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
shows_no_main || fail "the main window is on screen already"

click_in "$(tray_icon)" 5 5
within 30 shows_main || fail "clicking the tray icon with a sticky on screen did not show the main window"
shows_window "Na mesa" || fail "the sticky went away"

menu_opens() {
  click_in "$(tray_icon)" 5 5 3
  within 5 open_menu >/dev/null || fail "the status menu did not open ($1)"
}
menu_opens "the first right click"
keys Escape
no_menu() { ! open_menu >/dev/null; }
within 5 no_menu || fail "Escape did not close the status menu"
menu_opens "a right click right after the menu closed"
keys Escape
journey_end
