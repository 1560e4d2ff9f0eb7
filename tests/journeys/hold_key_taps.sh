#!/usr/bin/env bash
# Ana has dictation switched on and works as usual in another application:
# she taps right Control, presses Ctrl+K and Ctrl+C with it (once holding it
# a while), and holds left Control, the one her shortcuts use. None of that
# sends a byte of audio to the speech service, shows the pill or files a
# sticky. Then she holds right Control, the default hold key, and speaks: the
# words land in the field.
#
# Right Control is pressed by its keycode (105): xdotool given the keysym
# presses left Control with it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
defaults tolvar.voice.enabled true
admin -X PUT -d '{"responses": [{"afterAudioMs": 0, "message": {"tokens": [{"text": "olá", "is_final": false}]}}],
  "onFinalize": [{"text": "olá mundo", "is_final": true}]}' speech >/dev/null || fail "the stand-in took no script"

app_sign_in ana@vellumix.localhost

field="$journey_work/field.txt"
journey_spawn target env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/tests/journeys/dictation-target" "$field"
target_window() { xdotool search --onlyvisible --name "^Alvo$" 2>/dev/null | sed -n 1p | grep .; }
within 20 target_window >/dev/null || fail "the other application did not show"
target="$(target_window)"
click_in "$target" 180 25
target_has_keyboard() { [ "$(focused_window)" = "$(printf '0x%x' "$target")" ]; }
within 5 target_has_keyboard || fail "the other application has no keyboard"

audio_bytes() { admin speech/sessions | json it.audioBytes; }
sessions() { admin speech/sessions | json "it.sessions.length"; }
stickies() { service_notes "it.filter(n => !n.deletedAt).length"; }
pill() { app_windows | awk '$2 ~ /^660x300\+/ { print $2 }' | sed -n 1p | grep .; }
bytes_before="$(audio_bytes)"
sessions_before="$(sessions)"
stickies_before="$(stickies)"
[ -n "$bytes_before" ] && [ -n "$stickies_before" ] || fail "the stand-in did not answer"
# Nothing reached the speech service, no pill, no new sticky, the field empty.
nothing_sent() {
  [ "$(audio_bytes)" = "$bytes_before" ] && [ "$(sessions)" = "$sessions_before" ] && ! pill >/dev/null &&
    [ "$(stickies)" = "$stickies_before" ] && [ -z "$(cat "$field" 2>/dev/null)" ]
}

xdotool keydown 105 keyup 105
holds_for 2 nothing_sent || fail "a bare tap of right Control sent audio or showed the pill"
xdotool keydown 105 key k keyup 105
holds_for 2 nothing_sent || fail "Ctrl+K sent audio or filed something"
xdotool keydown 105 key c keyup 105
holds_for 2 nothing_sent || fail "Ctrl+C sent audio or filed something"
# The shortcut's key held on, as when someone pauses before letting go.
xdotool keydown 105 key c
holds_for 2 nothing_sent || { xdotool keyup 105; fail "Ctrl+C held on sent audio"; }
xdotool keyup 105
holds_for 2 nothing_sent || fail "letting go after Ctrl+C sent audio or filed something"
xdotool keydown Control_L
holds_for 2 nothing_sent || { xdotool keyup Control_L; fail "left Control dictates"; }
xdotool keyup Control_L

# A real hold dictates.
heard() { admin speech/sessions | json "it.sessions.length > $sessions_before && it.audioBytes > $bytes_before + 16000" | grep -q true; }
xdotool keydown 105
within 20 heard || { xdotool keyup 105; fail "holding right Control sent no audio"; }
within 5 pill >/dev/null || { xdotool keyup 105; fail "the pill did not show: $(app_windows)"; }
xdotool keyup 105
field_reads() { [ "$(cat "$field" 2>/dev/null)" = "$1" ]; }
within 30 field_reads "olá mundo " || fail "the field reads \"$(cat "$field" 2>/dev/null)\""
