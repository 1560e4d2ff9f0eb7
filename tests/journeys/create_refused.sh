#!/usr/bin/env bash
# The service refuses the create of a new sticky: Ana is told so in an alert,
# and the sticky stays on her screen with what she typed, known only here.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 100 300 true "Compras"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky is not on screen"
sticky="$(window_id "Compras")"
within 30 window_settled "$sticky" || fail "the sticky's window never settled"
notes_before="$(service_notes it.length)"

activate "$sticky"
# Ctrl+N makes the note here and at once sends its create ("POST /notes"),
# while the new sticky's page asks for its ticket ("POST /notes/ID/ws-ticket"),
# in either order. The service refuses the create as a request it will not
# take; what is posted under "/notes/" passes untouched (faults are matched in
# the order they were added).
admin -d '{"delayMs": 1, "count": 100, "pathPrefix": "/notes/", "method": "POST"}' faults >/dev/null
admin -d '{"status": 400, "pathPrefix": "/notes", "method": "POST"}' faults >/dev/null
keys ctrl+n
alert() { app_windows_of_type DIALOG | sed -n 1p | grep .; }
within 20 alert >/dev/null || fail "no alert told Ana that the service refused the sticky"
admin -X DELETE faults >/dev/null
alert_window="$(alert | cut -d' ' -f1)"
screenshot "$journey_work/alert.png" "$alert_window"
made_sticky() { app_windows | cut -d' ' -f1 | grep -v -x -e "$sticky" -e "$alert_window" | sed -n 1p | grep .; }
within 20 made_sticky >/dev/null || fail "Ctrl+N made no sticky"
new_sticky_window="$(made_sticky)"

keys Return
no_alert() { ! alert >/dev/null; }
within 10 no_alert || fail "the alert did not go with Return"
# Its page is up when it shows its placeholder; what is typed stays in it.
has_a_line() { [ -n "$(page_lines "$new_sticky_window")" ]; }
within 30 has_a_line || fail "the new sticky's page did not come up"
activate "$new_sticky_window"
type_text "Leite"
within 20 shows_window "Leite" || fail "the refused sticky went from the screen, or lost its text"
[ "$(service_notes it.length)" = "$notes_before" ] || fail "the refused sticky is on the service"
