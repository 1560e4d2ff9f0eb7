#!/usr/bin/env bash
# Links between stickies: a "vellumix://note/<id>" link clicked in one sticky
# brings that note's sticky to the front, opening it when it was closed; a
# link the application does not know rings the bell and opens nothing.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
calls=$(new_id) links=$(new_id)
new_sticky "$calls" 700 300 false "Ligações"
# The links sit under a picture that shows where the page's text begins.
look make "$journey_work/anchor.png" 200 24 1c71d8
key="$(upload_image "$journey_work/anchor.png" image/png)"
[ -n "$key" ] || fail "the picture did not upload"
preview="$(note_document "$links" <<EOF_DOC
{"content": [
  {"type": "image", "attrs": {"key": "$key"}},
  {"type": "paragraph", "content": [{"type": "text", "text": "Abrir as ligações de hoje",
    "marks": [{"type": "link", "attrs": {"href": "vellumix://note/$calls"}}]}]},
  {"type": "paragraph", "content": [{"type": "text", "text": "Um link que não leva a nada",
    "marks": [{"type": "link", "attrs": {"href": "vellumix://nada/123"}}]}]}]}
EOF_DOC
)"
new_sticky "$links" 100 300 true "$preview"
title="${preview%%$'\n'*}"

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
# The two lines of text under the picture.
find_link_lines "$title"
((${#link_lines[@]} >= 2)) || fail "the page does not show its two links (bands: ${link_lines[*]})"
read -r top1 height1 <<<"${link_lines[0]}"
read -r top2 height2 <<<"${link_lines[1]}"

# The link to nothing: the bell, and no window.
rung="$(bells)" before="$(window_count)"
click_in "$sticky" $((x + 20)) $((top2 + height2 / 2))
bell_rang() { [ "$(bells)" -gt "$rung" ]; }
within 10 bell_rang || fail "the unknown link did not ring the bell"
same_windows() { [ "$(window_count)" = "$before" ]; }
holds_for 2 same_windows || fail "the unknown link opened a window"

# The link to the closed sticky opens it, in front.
click_in "$sticky" $((x + 20)) $((top1 + height1 / 2))
within 20 shows_window "Ligações" || fail "the link did not open the closed sticky"
target="$(window_id "Ligações")"
in_front() { [ "$(topmost_window)" = "$target" ]; }
within 10 in_front || fail "the opened sticky is not in front"

# Open and behind the first one, it comes to the front again.
activate "$sticky"
sticky_in_front() { [ "$(topmost_window)" = "$sticky" ]; }
within 10 sticky_in_front || fail "the sticky with the links did not come to the front"
click_in "$sticky" $((x + 20)) $((top1 + height1 / 2))
within 10 in_front || fail "the link did not bring the open sticky to the front"
[ "$(app_windows | awk '{ line = $0; sub(/^[^ ]* [^ ]* /, "", line) } line == "Ligações"' | wc -l)" = 1 ] ||
  fail "the link opened a second window of the same sticky"
