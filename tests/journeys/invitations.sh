#!/usr/bin/env bash
# Bruno invites Ana to his sticky "Festa" while she works: her status menu
# gains a "Convites" block with his invitation. She accepts from its submenu:
# the service makes her a member, the invitation leaves the menu and the
# sticky is hers to see.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
bruno_token="$(journey_token bruno@vellumix.localhost)"
mine=$(new_id)
new_sticky "$mine" 200 300 true "Compras"

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky is not on screen"
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"

# The menu's rows, as the tray icon's menu shows them now.
status_rows() { status_menu_rows 1400 880; }
rows_before="$(status_rows | wc -l)"
((rows_before > 0)) || fail "the tray icon's menu did not open"

# Bruno's sticky, and his invitation while Ana's application runs.
festa=$(new_id)
token="$bruno_token" new_sticky "$festa" 600 300 true "Festa"
token="$bruno_token" service -d '{"email":"ana@vellumix.localhost"}' "notes/$festa/members" >/dev/null ||
  fail "Bruno could not invite Ana"

# The "Convites" header and the invitation's row.
two_more_rows() { [ "$(status_rows | wc -l)" -eq $((rows_before + 2)) ]; }
within 30 two_more_rows || fail "the menu did not gain the invitation"

click_in "$icon" 5 5 3
within 10 open_menu >/dev/null || fail "the status menu did not open"
menu="$(open_menu)"
rows="$(menu_rows "$menu")"
# The row right after the first header ("Convites").
read -r top height _ < <(echo "$rows" | awk '$3 == "disabled" { header = 1; next } header { print; exit }')
[ -n "$height" ] || fail "the menu shows no invitation: $rows"
screenshot "$journey_work/invitations-menu.png" "$menu"
# Resting on the row opens its submenu: "Aceitar", then "Recusar".
sub="$(row_submenu "$menu" "$top" "$height")" || fail "the invitation's submenu did not open"
click_first_row "$sub" || fail "the invitation's submenu shows no rows"

member() { service_notes "it.some(n => n.id === '$festa')" | grep -q true; }
within 20 member || fail "Ana is not a member of Bruno's sticky after accepting"
[ "$(service invites | json it.invites.length)" = 0 ] || fail "the invitation is still pending: $(service invites)"
back_to_before() { [ "$(status_rows | wc -l)" -eq "$rows_before" ]; }
within 30 back_to_before || fail "the invitation stayed in the menu"
