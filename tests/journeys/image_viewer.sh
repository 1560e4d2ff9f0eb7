#!/usr/bin/env bash
# Double-clicking an image in a sticky opens the image viewer over the
# screen; Escape closes it and leaves the sticky as it was.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
look make "$journey_work/board.png" 240 120 e01b24
key="$(upload_image "$journey_work/board.png" image/png)"
[ -n "$key" ] || fail "the image did not upload"
note=$(new_id)
title="$(note_document "$note" <<EOF_DOC
{"content": [{"type": "paragraph", "content": [{"type": "text", "text": "Foto do quadro"}]},
             {"type": "image", "attrs": {"key": "$key"}}]}
EOF_DOC
)"
new_sticky "$note" 200 200 true "$title"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Foto do quadro" || fail "the sticky is not on screen"
sticky="$(window_id "Foto do quadro")"
within 30 shows_color "$sticky" e01b24 >/dev/null || fail "the sticky does not show its image"
read -r x y w h <<<"$(shows_color "$sticky" e01b24)"
before="$(window_count)"

activate "$sticky"
click_in --double "$sticky" $((x + w / 2)) $((y + h / 2))
viewer_open() { app_windows | grep -q " ${journey_screen_w}x${journey_screen_h}+0+0 "; }
within 10 viewer_open || fail "double-clicking the image opened no viewer over the screen"
viewer="$(app_windows | grep " ${journey_screen_w}x${journey_screen_h}+0+0 " | cut -d' ' -f1)"
within 5 shows_color "$viewer" e01b24 >/dev/null || fail "the viewer does not show the image"

keys Escape
viewer_closed() { ! viewer_open; }
within 10 viewer_closed || fail "Escape did not close the viewer"
[ "$(window_count)" = "$before" ] || fail "the windows after the viewer are not those before it"
shows_window "Foto do quadro" || fail "the sticky went with the viewer"
