#!/usr/bin/env bash
# Ana starts a meeting from the main window's strip: the meeting window
# "Reunião" opens on the service's meeting page, signed in, with a website
# data store of its own; the main window's menu starts one too. A meeting
# link on the team's board and one in her sticky open that window too. She
# pins it in front; after a restart the window opens in front again. Signing
# out closes it and removes its store.
JOURNEY_TRAY=1
JOURNEY_KEEP_HOME=1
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

above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# The stand-in's meeting page is green when the hand-off signed it in, red
# when not.
signed_in_meeting() {
  within 30 shows_window "Reunião" || fail "$1 did not open the meeting window"
  meet="$(window_id "Reunião")"
  within 30 shows_color "$meet" 1f8a4c >/dev/null || fail "the meeting page that $1 opened is not signed in"
  shows_color "$meet" b3261e >/dev/null && fail "the meeting page that $1 opened says it is signed out"
  return 0
}
# Closes the meeting window as a person does, with the desktop's close key.
close_meeting() {
  activate "$meet"
  keys alt+F4
  within 10 shows_no_window "Reunião" || fail "the meeting window did not close"
}
# The strip's meeting button: after the menus, sidebar and home buttons.
click_meeting_button() { click_in "$1" $((10 + 3 * 32 + 14)) 20; }

xdotool mousemove 1400 880
# The library sidebar stays closed: the clicks below aim at the content card.
defaults mainWindow.sidebarVisible false
app_sign_in ana@vellumix.localhost
within 30 main_named "Equipe" || fail "the home does not show the team's board: $(main_window)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"

# From the strip.
click_meeting_button "$main"
signed_in_meeting "the strip's meeting button"
[ -n "$(ls -A "$meet_data" 2>/dev/null)" ] || fail "the meeting pages have no store of their own"
above "$meet" && fail "a new meeting window is kept in front before the pin"
screenshot "$journey_work/meeting-new.png" "$meet"
close_meeting

# From the main window's menu: its "Arquivo" submenu (the second row), whose
# fourth row is "Nova reunião".
click_in "$main" 22 20
within 5 open_menu >/dev/null || fail "the main window's menu did not open"
keys Down Down Right Down Down Down Return
signed_in_meeting "the main window menu's \"Nova reunião\""
close_meeting

# From a link on the team's board: the bar's "Link" field (the fifth of the
# page's buttons after the canvas), then a double click on the link's card,
# which lands at the middle of the board.
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page never came online"
read -r main_w main_h _ <<<"$(geometry_of "$main" | tr 'x+' '  ')"
# changed AREA...: the main window's picture differs from before.png there.
changed() {
  screenshot "$journey_work/now.png" "$main"
  (($(look differ "$journey_work/before.png" "$journey_work/now.png" "$@") > 0))
}
activate "$main"
click_in "$main" 80 $((main_h - 60))
screenshot "$journey_work/before.png" "$main"
keys Tab Tab Tab Tab Tab
link_field() {
  keys Return
  within 3 changed 0 128 "$main_w" 36
}
within 20 link_field || fail "the board's bar did not open its link field"
type_text "$api/app/meet/m2#k=segredo-456"
screenshot "$journey_work/before.png" "$main"
keys Return
middle=$(((main_h + 40) / 2))
within 10 changed $((main_w / 2 - 100)) $((middle - 30)) 200 60 || fail "the link did not land on the board"
screenshot "$journey_work/board-link.png" "$main"
click_in --double "$main" $((main_w / 2)) "$middle"
signed_in_meeting "the board's meeting link"
close_meeting

# From the link in the sticky, with the main window out of the way.
click_in "$main" $((main_w - 24)) 20
within 10 shows_no_main || fail "the main window's close button did not hide it"
find_link_lines "$title"
((${#link_lines[@]} >= 1)) || fail "the page does not show its link"
read -r top height <<<"${link_lines[0]}"
click_in "$sticky" $((x + 20)) $((top + height / 2))
signed_in_meeting "the sticky's meeting link"

# The pin at the content's top right keeps it in front.
read -r mw _ <<<"$(geometry_of "$meet" | tr 'x+' '  ')"
click_in "$meet" $((mw - 22)) 17
within 10 above "$meet" || fail "the pin did not keep the window in front"
pinned() { grep -q '^meet.keepInFront=.*true' "$settings"; }
within 10 pinned || fail "the pin was not saved"

# After a restart the pin holds.
app_restart
within 30 main_named "Equipe" || fail "after a restart the home does not show: $(main_window)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled after the restart"
click_meeting_button "$main"
signed_in_meeting "after a restart, the strip's meeting button"
within 10 above "$meet" || fail "after a restart the meeting window is not kept in front"

# Signing out closes the window and removes the meeting pages' store.
sign_out
within 20 shows_no_window "Reunião" || fail "signing out left the meeting window open"
store_gone() { [ -z "$(ls -A "$meet_data" 2>/dev/null)" ]; }
within 20 store_gone || fail "signing out left the meeting pages' store: $(ls -A "$meet_data")"
# The board tab of the hidden main window finishes closing a few seconds later.
holds_for 6 app_running || fail "the application ended at the sign-out"
