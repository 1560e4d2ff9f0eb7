#!/usr/bin/env bash
# Ana, with no sticky open, clicks the application's icon in the system tray:
# no board is made on the service for a window that nothing shows.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 false "Guardado"

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"
boards() { service_notes "it.filter(n => n.kind === 'board').length"; }
notes_before="$(service_notes it.length)"

click_in "$icon" 5 5
no_board() { [ "$(boards)" = 0 ] && [ "$(service_notes it.length)" = "$notes_before" ]; }
holds_for 5 no_board || fail "activating the status icon made a note or board on the service"
