#!/usr/bin/env bash
# Ana's assistant asks for an approval while she works: the application's
# menu gains "1 aprovação pendente", which opens the request's prompt; she
# denies it (no password is asked for a denial) and the service records it.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 300 true "Deploy"
ana="$(service me | json it.id)"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Deploy" || fail "the sticky is not on screen"
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"

# The menu's rows, as the tray icon's menu shows them now.
status_rows() { status_menu_rows; }
rows_before="$(status_rows | wc -l)"
((rows_before > 0)) || fail "the tray icon's menu did not open"

answer="$(admin -d "{\"userId\":\"$ana\",\"kind\":\"command\",\"noteId\":\"$note\",\"text\":\"make deploy\"}" approvals)"
request="$(printf '%s' "$answer" | json it.id)"
[ -n "$request" ] || fail "the stand-in did not take the request: $answer"

one_more_row() { [ "$(status_rows | wc -l)" -eq $((rows_before + 1)) ]; }
within 30 one_more_row || fail "the menu did not gain the approvals entry"

# The entry comes right after "Novo sticky", in the block that asks for
# attention.
click_in "$icon" 5 5 3
within 5 open_menu >/dev/null || fail "the tray icon's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
screenshot "$journey_work/approvals-menu.png" "$menu"
read -r top height _ <<<"${rows[1]}"
click_in "$menu" 40 $((top + height / 2))

within 20 shows_window "O Tolvar pede aprovação" || fail "the approval prompt did not open"
prompt="$(window_id "O Tolvar pede aprovação")"
screenshot "$journey_work/approval-prompt.png" "$prompt"
activate "$prompt"
keys alt+n

denied() {
  [ "$(admin approvals/decisions | json "it.length === 1 && it[0].id === '$request' && it[0].decision")" = deny ]
}
within 20 denied || fail "the service did not record the denial: $(admin approvals/decisions)"
within 10 shows_no_window "O Tolvar pede aprovação" || fail "the prompt stayed open"
[ "$(service agent/approvals | json it.approvals.length)" = 0 ] || fail "the request is still pending"
back_to_before() { [ "$(status_rows | wc -l)" -eq "$rows_before" ]; }
within 30 back_to_before || fail "the approvals entry stayed in the menu"
