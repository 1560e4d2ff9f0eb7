#!/usr/bin/env bash
# A chip in one sticky names a block near the end of another sticky that is
# already open: a click on it brings that sticky forward scrolled to the
# block. Closed and opened again later (by a plain link), the sticky opens at
# its top, not at that old block.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
long=$(new_id) refs=$(new_id)
# The long sticky: a red picture at its top, forty lines, then the block "fim".
look make "$journey_work/top.png" 200 24 e01b24
top_key="$(upload_image "$journey_work/top.png" image/png)"
look make "$journey_work/anchor.png" 200 24 1c71d8
anchor_key="$(upload_image "$journey_work/anchor.png" image/png)"
[ -n "$top_key" ] && [ -n "$anchor_key" ] || fail "the pictures did not upload"
lines=""
for i in $(seq 1 40); do
  lines+="{\"type\": \"paragraph\", \"content\": [{\"type\": \"text\", \"text\": \"Linha $i\"}]},"
done
long_preview="$(note_document "$long" <<EOF_DOC
{"content": [
  {"type": "image", "attrs": {"key": "$top_key"}},
  $lines
  {"type": "paragraph", "attrs": {"blockId": "fim"}, "content": [{"type": "text", "text": "Fim da lista"}]}]}
EOF_DOC
)"
new_sticky "$long" 800 200 true "$long_preview"
long_title="${long_preview%%$'\n'*}"

# The other sticky: its title, its picture, the chip to the block, a plain link.
preview="$(note_document "$refs" <<EOF_DOC
{"content": [
  {"type": "paragraph", "content": [{"type": "text", "text": "Referências"}]},
  {"type": "image", "attrs": {"key": "$anchor_key"}},
  {"type": "paragraph", "content": [{"type": "noteRef", "attrs": {"noteId": "$long", "blockId": "fim", "title": "Longa"}}]},
  {"type": "paragraph", "content": [{"type": "text", "text": "Abrir a lista longa",
    "marks": [{"type": "link", "attrs": {"href": "vellumix://note/$long"}}]}]}]}
EOF_DOC
)"
new_sticky "$refs" 100 300 true "$preview"
title="${preview%%$'\n'*}"

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
within 60 shows_window "$long_title" || fail "the long sticky is not on screen"
target="$(window_id "$long_title")"
within 30 shows_color "$target" e01b24 >/dev/null || fail "the long sticky's page did not come up at its top"
find_link_lines "$title"
((${#link_lines[@]} >= 2)) || fail "the page does not show its chip and its link (bands: ${link_lines[*]})"
read -r top1 height1 <<<"${link_lines[0]}"
read -r top2 height2 <<<"${link_lines[1]}"

# The chip: the open sticky comes forward, scrolled down to its block.
click_in "$sticky" $((x + 20)) $((top1 + height1 / 2))
in_front() { [ "$(topmost_window)" = "$target" ]; }
within 10 in_front || fail "the chip did not bring the open sticky forward"
scrolled() { ! shows_color "$target" e01b24 >/dev/null; }
within 10 scrolled || fail "the open sticky did not scroll to the block"
screenshot "$journey_work/scrolled.png" "$target"

# Closed ("Fechar sticky" in its menu), then opened again by the plain
# link: at its top.
activate "$target"
open_sticky_menu "$target"
within 10 open_menu >/dev/null || fail "the long sticky's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
((${#rows[@]} >= 2)) || fail "the long sticky's menu shows ${#rows[@]} items"
read -r top height _ <<<"${rows[${#rows[@]} - 2]}"
click_in "$menu" 40 $((top + height / 2))
within 10 shows_no_window "$long_title" || fail "the long sticky did not close"
activate "$sticky"
click_in "$sticky" $((x + 20)) $((top2 + height2 / 2))
within 30 shows_window "$long_title" || fail "the link did not open the long sticky again"
target="$(window_id "$long_title")"
at_top() { shows_color "$target" e01b24 >/dev/null; }
within 30 at_top || fail "the reopened sticky does not show its top"
holds_for 3 at_top || fail "the reopened sticky scrolled to the old block"
