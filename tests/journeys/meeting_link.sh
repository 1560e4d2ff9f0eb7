#!/usr/bin/env bash
# Ana clicks a meeting link in her sticky: the meeting window "Reunião"
# opens on the service's meeting page, signed in, with a website data store
# of its own. She pins it in front; after a restart the window opens in front
# again. Signing out closes it and removes its store.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
links=$(new_id)
# The link sits under a picture that shows where the page's text begins.
look make "$journey_work/anchor.png" 200 24 1c71d8
key="$(upload_image "$journey_work/anchor.png" image/png)"
[ -n "$key" ] || fail "the picture did not upload"
preview="$(note_document "$links" <<EOF_DOC
{"content": [
  {"type": "image", "attrs": {"key": "$key"}},
  {"type": "paragraph", "content": [{"type": "text", "text": "Entrar na reunião de hoje",
    "marks": [{"type": "link", "attrs": {"href": "$api/app/meet/m1#k=segredo-123"}}]}]}]}
EOF_DOC
)"
new_sticky "$links" 100 300 true "$preview"
title="${preview%%$'\n'*}"

meet_data="$XDG_DATA_HOME/Vellumix/meet"
settings="$XDG_CONFIG_HOME/Vellumix/defaults.ini"

# Clicks the meeting link in the sticky.
click_meeting_link() {
  find_link_lines "$title"
  ((${#link_lines[@]} >= 1)) || fail "the page does not show its link"
  read -r top height <<<"${link_lines[0]}"
  click_in "$sticky" $((x + 20)) $((top + height / 2))
}
above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
click_meeting_link
within 30 shows_window "Reunião" || fail "the meeting link did not open the meeting window"
meet="$(window_id "Reunião")"
# The stand-in's meeting page is green when the hand-off signed it in, red
# when not.
within 30 shows_color "$meet" 1f8a4c >/dev/null || fail "the meeting page is not signed in"
shows_color "$meet" b3261e >/dev/null && fail "the meeting page says it is signed out"
[ -n "$(ls -A "$meet_data" 2>/dev/null)" ] || fail "the meeting pages have no store of their own"
above "$meet" && fail "a new meeting window is kept in front before the pin"

# The pin at the content's top right keeps it in front.
read -r mw _ <<<"$(geometry_of "$meet" | tr 'x+' '  ')"
click_in "$meet" $((mw - 22)) 17
within 10 above "$meet" || fail "the pin did not keep the window in front"
pinned() { grep -q '^meet.keepInFront=.*true' "$settings"; }
within 10 pinned || fail "the pin was not saved"

# After a restart the pin holds.
app_restart
click_meeting_link
within 30 shows_window "Reunião" || fail "after a restart the link did not open the meeting window"
meet="$(window_id "Reunião")"
within 10 above "$meet" || fail "after a restart the meeting window is not kept in front"
within 30 shows_color "$meet" 1f8a4c >/dev/null || fail "after a restart the meeting page is not signed in"

# Signing out closes the window and removes the meeting pages' store.
sign_out
within 20 shows_no_window "Reunião" || fail "signing out left the meeting window open"
store_gone() { [ -z "$(ls -A "$meet_data" 2>/dev/null)" ]; }
within 20 store_gone || fail "signing out left the meeting pages' store: $(ls -A "$meet_data")"
holds_for 3 app_running || fail "the application ended at the sign-out"
