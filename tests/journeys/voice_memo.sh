#!/usr/bin/env bash
# A voice memo in a sticky's section: recorded from the page's record button,
# stopped, uploaded and registered with the service; a refused upload ("quota")
# is sent again with "Tentar de novo"; a memo recording when the application
# quits goes up at the next start. Each stored memo stays in its section as
# a block that plays its recording. Holding the page's voice button types what
# the speech service recognised at the caret.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
user="$(service me | json it.id)"
note=$(new_id)
title="$(note_document "$note" <<EOF_DOC
{"content": [{"type": "heading", "attrs": {"level": 1}, "content": [{"type": "text", "text": "Reuniao"}]},
             {"type": "paragraph", "content": [{"type": "text", "text": "notas"}]}]}
EOF_DOC
)"
new_sticky "$note" 200 200 true "$title"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Reuniao" || fail "the sticky is not on screen"
sticky="$(window_id "Reuniao")"
# The page shows the note's own text: its heading's line on top, taller than
# the text under it. A band alone is not enough: while the stored copy is
# still on its way the page is empty, and the bands are the page's overlays
# (the memo bar, the avatar), where a click puts the caret in that empty
# page and what is typed there joins the note's start once its text comes.
shows_text() {
  local first second
  { read -r _ first && read -r _ second; } < <(page_lines "$sticky") || return 1
  ((first > second))
}
within 30 shows_text || fail "the sticky's page shows no text"
activate "$sticky"

# The page's marks, by colour: the record button, the memo bar's mark while
# recording, uploaded and failed, its "Parar" and "Tentar de novo", and the
# hold-to-talk button.
readonly record=c01c28 recording=a51d2d uploaded=26a269 failed=e66100 stop=8f1a24 retry=1a5fb4 talk=613583

# press COLOUR: clicks the middle of what the sticky shows in that colour.
press() {
  local x y w h
  read -r x y w h <<<"$(shows_color "$sticky" "$1")"
  click_in "$sticky" $((x + w / 2)) $((y + h / 2))
}
memos() { admin "dictations?userId=$user" | json "it.dictations.length"; }
memo_count_is() { [ "$(memos)" = "$1" ]; }

# Starts a memo in the section: the caret at the end of its heading shows
# the record button.
start_memo() {
  click_line_end "$sticky" 1 || fail "no line to click"
  within 10 shows_color "$sticky" $record >/dev/null || fail "the section shows no record button"
  press $record
  within 10 shows_color "$sticky" $recording >/dev/null || fail "the memo is not recording"
}

# Two seconds of the microphone, then "Parar": the memo goes up.
start_memo
sleep 2
press $stop
within 30 shows_color "$sticky" $uploaded >/dev/null || fail "the page does not show the memo uploaded"
within 10 memo_count_is 1 || fail "the service lists $(memos) dictations, not 1"
listed() { admin "dictations?userId=$user" | json "it.dictations[$1].$2"; }
[ "$(listed 0 noteId)" = "$note" ] || fail "the dictation belongs to $(listed 0 noteId)"
section="$(listed 0 sectionBlockId)"
[ -n "$section" ] || fail "the dictation names no block"
duration="$(listed 0 durationMs)"
((duration >= 1500 && duration < 20000)) || fail "the memo lasted ${duration} ms"

# The stored memo stays in its section as a block under its text (the page's
# third band), whose player plays the recording: pressing its play button (at
# the block's left, in its lower row) opens a stream on the sound server.
lines() { page_lines "$sticky" | wc -l; }
three_bands() { (($(lines) >= 3)); }
within 10 three_bands || fail "the stored memo shows no block under the section's text"
read -r top _ <<<"$(page_lines "$sticky" | sed -n 3p)"
read -r left _ <<<"$(look columns "$journey_work/page.png" 24 $((top + 4)) 150 4)"
[ -n "$left" ] || fail "the memo block has no left edge"
playing() { [ -n "$(pactl list short sink-inputs)" ]; }
playing && fail "something plays before the memo is played"
click_in "$sticky" $((left + 36)) $((top + 44))
within 15 playing || fail "the memo block did not play its recording"

# The service refuses the next one as over the quota: the page says so and
# offers "Tentar de novo", which sends the same recording again.
admin -d "{\"status\": 429, \"pathPrefix\": \"/notes/$note/dictations\", \"method\": \"POST\"}" faults >/dev/null
start_memo
sleep 1
press $stop
within 30 shows_color "$sticky" $failed >/dev/null || fail "the page does not show the refused memo"
memo_count_is 1 || fail "a refused memo was registered"
press $retry
within 30 shows_color "$sticky" $uploaded >/dev/null || fail "\"Tentar de novo\" did not upload the memo"
within 10 memo_count_is 2 || fail "the service lists $(memos) dictations, not 2"
[ "$(listed 1 sectionBlockId)" = "$section" ] || fail "the second memo is of another block"

# Quitting while recording: the upload takes longer than quitting waits, so
# the memo stays queued on this computer, and the next start sends it.
admin -d '{"delayMs": 9000, "pathPrefix": "/images", "method": "PUT"}' faults >/dev/null
start_memo
sleep 1
app_quit
queue="$XDG_DATA_HOME/Vellumix/dictations/$user/pending.json"
[ -s "$queue" ] || fail "nothing was queued for the next start"
[ "$(json "Object.keys(it).join()" <"$queue")" = "$note#$section" ] || fail "the queue holds $(cat "$queue")"
memo_count_is 2 || fail "the interrupted memo was registered before the restart"
app_start
within 60 memo_count_is 3 || fail "the next start did not upload the queued memo"
within 60 shows_window "Reuniao" || fail "the sticky is not on screen after the restart"
sticky="$(window_id "Reuniao")"
within 30 shows_text || fail "the sticky's page shows no text after the restart"
queue_empty() { [ "$(json "Object.keys(it).length" <"$queue")" = 0 ]; }
within 10 queue_empty || fail "the uploaded memo stays queued"

# Hold to talk: what the speech service recognised lands at the caret.
admin -X PUT -d '{"responses": [{"afterAudioMs": 0, "message": {"tokens": [{"text": "ditado", "is_final": false}]}}],
  "onFinalize": [{"text": "ditado por voz", "is_final": true}]}' speech >/dev/null
activate "$sticky"
within 20 click_line_end "$sticky" 2 || fail "no second line to click"
within 10 shows_color "$sticky" $talk >/dev/null || fail "the page shows no hold-to-talk button"
read -r x y w h <<<"$(shows_color "$sticky" $talk)"
pointer_to "$sticky" $((x + w / 2)) $((y + h / 2))
xdotool mousedown 1
heard() { admin speech/sessions | json "it.sessions.some(s => s.closeCode === null && s.audioBytes > 16000)" | grep -q true; }
within 20 heard || { xdotool mouseup 1; fail "no speech session heard the microphone"; }
xdotool mouseup 1
typed() { note_field "$note" preview | grep -q "^notas ditado por voz$"; }
within 30 typed || fail "the dictated text is not at the caret: $(note_field "$note" preview)"
