#!/usr/bin/env bash
# Ana shares her sticky "Viagem" from its title bar: she invites Zeca by
# typing his address and Bruno with one click on him among her recent
# collaborators (they share another sticky). Bruno accepts on his side and
# shows in her open popover as a member; she removes him there, and he no
# longer sees the sticky.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
bruno_token="$(journey_token bruno@vellumix.localhost)"
as_bruno() {
  local args=("$@") n=$(($# - 1))
  args[n]="$api/${args[n]}"
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer $bruno_token" \
    -H "Content-Type: application/json" "${args[@]}"
}
note=$(new_id)
new_sticky "$note" 200 300 true "Viagem"
# Another sticky of Ana's that Bruno already edits with her.
older=$(new_id)
new_sticky "$older" 600 300 false "Orçamento"
service -d '{"email":"bruno@vellumix.localhost"}' "notes/$older/members" >/dev/null || fail "the older invitation failed"
as_bruno -X POST "invites/note/$older/accept" >/dev/null || fail "Bruno could not accept the older sticky"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Viagem" || fail "the sticky is not on screen"
sticky="$(window_id "Viagem")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"

# The share button is the first of the title bar's capsule, three 24 px
# buttons before the colour button (66 px from the paper's right edge); the
# capsule shows under the pointer.
pointer_to "$sticky" 100 80
click_in "$sticky" $((16 + 300 - 66 - 3 * 24)) $((10 + 16))
popover() { window_id "Compartilhar sticky"; }
within 10 shows_window "Compartilhar sticky" || fail "the share popover did not open ($(app_windows))"

# The field has the keyboard: Zeca by address.
type_text "zeca@exemplo.com"
keys Return
invited() { service_notes "(it.find(n => n.id === '$note') ?? {}).invites ?? []" | grep -q "$1"; }
within 15 invited zeca@exemplo.com || fail "Zeca's invitation did not reach the service"

# Bruno among the recent collaborators under the field, drawn with his
# initials in his colour (his photo address is not https).
bruno_color=13707F
bruno_shown() { shows_color "$(popover)" "$bruno_color"; }
within 10 bruno_shown >/dev/null || fail "Bruno is not among the recent collaborators"
screenshot "$journey_work/share-recents.png" "$(popover)"
read -r bx by bw bh <<<"$(bruno_shown)"
click_in "$(popover)" $((bx + bw / 2 + 60)) $((by + bh / 2))
within 15 invited bruno@vellumix.localhost || fail "Bruno's invitation did not reach the service"
# Invited, he is no longer a recent collaborator: his colour is gone.
not_shown() { ! bruno_shown >/dev/null; }
within 10 not_shown || fail "Bruno is still offered after his invitation"

# Bruno accepts on his side: in the open popover he is a member now.
as_bruno -X POST "invites/note/$note/accept" >/dev/null || fail "Bruno could not accept"
bruno_sees() { as_bruno notes | json "it.notes.some(n => n.id === '$note')" | grep -q true; }
within 10 bruno_sees || fail "Bruno does not see the sticky he accepted"
within 10 bruno_shown >/dev/null || fail "Bruno does not show as a member in the open popover"
screenshot "$journey_work/share-member.png" "$(popover)"

# Ana removes him with the link at the end of his row.
IFS='x+' read -r pw _ <<<"$(geometry_of "$(popover)")"
read -r bx by bw bh <<<"$(bruno_shown)"
click_in "$(popover)" $((pw - 16 - 20)) $((by + bh / 2))
gone() { ! bruno_sees; }
within 15 gone || fail "Bruno still sees the sticky after his removal"
[ "$(service_notes "(it.find(n => n.id === '$note') ?? {}).members.some(m => m.userId === 'u-bruno')")" = false ] \
  || fail "Bruno is still a member on the service"
# Removed, he is a recent collaborator again.
within 10 bruno_shown >/dev/null || fail "Bruno is not offered again after his removal"
keys Escape
within 10 shows_no_window "Compartilhar sticky" || fail "Escape did not close the popover"
