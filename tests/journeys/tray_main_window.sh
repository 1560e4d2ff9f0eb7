#!/usr/bin/env bash
# Ana has a sticky on screen and clicks the application's icon in the system
# tray: the main window shows, as the icon's menu item "Janela principal"
# does, whatever else is on screen.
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
journey_end
