#!/usr/bin/env bash
# Ana dictates by holding right Alt, with a clipboard manager running as on
# her desktop. Into her own sticky the words land at the caret and reach the
# service; into another application's line edit the words land and the
# clipboard she had comes back, the manager keeping none of them; into xterm,
# which pastes no clipboard with keys, the words are typed, accents and all.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
groceries=$(new_id)
new_sticky "$groceries" 600 120 true "Compras"
defaults tolvar.voice.enabled true
defaults tolvar.voice.hotkey '"rightOption"'
admin -X PUT -d '{"responses": [{"afterAudioMs": 0, "message": {"tokens": [{"text": "olá", "is_final": false}]}}],
  "onFinalize": [{"text": "olá, ação", "is_final": true}]}' speech >/dev/null || fail "the stand-in took no script"

# The clipboard manager, and what Ana had copied before.
kept="$journey_work/kept.txt"
journey_spawn keeper "$build/tests/journeys/clipboard-keeper" "$kept"
printf 'antes' >"$journey_work/before.txt"
journey_spawn clip xclip -quiet -selection clipboard "$journey_work/before.txt"
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
within 10 clipboard_is antes || fail "the clipboard does not hold what Ana copied"
manager_read() { grep -q $'\tantes$' "$kept" 2>/dev/null; }
within 10 manager_read || fail "the clipboard manager did not read the copy"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky \"Compras\" is not on screen"

sessions() { admin speech/sessions | json "it.sessions.length"; }
heard_since() { admin speech/sessions | json "it.sessions.length > $1 && it.sessions[it.sessions.length - 1].audioBytes > 16000" | grep -q true; }
pill() { app_windows | awk '$2 ~ /^660x300\+/ { print $2 }' | sed -n 1p | grep .; }
no_pill() { ! pill >/dev/null; }
# dictate: holds right Alt until the speech service heard half a second, then
# lets go once the pill shows.
dictate() {
  local before
  before="$(sessions)"
  xdotool keydown Alt_R
  within 20 heard_since "$before" || { xdotool keyup Alt_R; fail "no speech session heard the microphone"; }
  within 5 pill >/dev/null || { xdotool keyup Alt_R; fail "the pill did not show: $(app_windows)"; }
  xdotool keyup Alt_R
}

has_keyboard() { [ "$(focused_window)" = "$(printf '0x%x' "$1")" ]; }

# Her own sticky, the caret after its first line.
window="$(window_id "Compras")"
has_a_line() { [ -n "$(page_lines "$window")" ]; }
within 30 has_a_line || fail "the sticky's page shows no text"
activate "$window"
click_line_end "$window" 1
within 5 has_keyboard "$window" || fail "the sticky has no keyboard"
dictate
preview_is() { [ "$(note_field "$groceries" preview)" = "Compras olá, ação" ]; }
within 30 preview_is || fail "the sticky reads \"$(note_field "$groceries" preview)\""
within 10 no_pill || fail "the pill stayed after the words landed in the sticky"

# Another application's line edit.
field="$journey_work/field.txt"
journey_spawn target env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/tests/journeys/dictation-target" "$field"
target_window() { xdotool search --onlyvisible --name "^Alvo$" 2>/dev/null | sed -n 1p | grep .; }
within 20 target_window >/dev/null || fail "the other application did not show"
target="$(target_window)"
activate "$target"
click_in "$target" 180 25
within 5 has_keyboard "$target" || fail "the other application has no keyboard"
field_reads() { [ "$(cat "$field" 2>/dev/null)" = "$1" ]; }
dictate
within 30 field_reads "olá, ação " || fail "the field reads \"$(cat "$field" 2>/dev/null)\""
within 10 clipboard_is antes || fail "the clipboard was not given back: \"$(clipboard)\""
within 10 no_pill || fail "the pill stayed after a paste that landed"
grep -q 'olá' "$kept" && fail "the clipboard manager kept the dictation: $(cat "$kept")"
grep -q 'x-kde-passwordManagerHint' "$kept" || fail "the dictation was not marked secret for the manager: $(cat "$kept")"

# xterm, its program reading every key as it comes.
typed="$journey_work/typed.txt"
journey_spawn xterm env LC_ALL=C.UTF-8 xterm -u8 -title Terminal -e sh -c "stty -icanon; cat >'$typed'"
xterm_window() { xdotool search --onlyvisible --name "^Terminal$" 2>/dev/null | sed -n 1p | grep .; }
within 20 xterm_window >/dev/null || fail "xterm did not show"
terminal="$(xterm_window)"
activate "$terminal"
within 5 has_keyboard "$terminal" || fail "xterm has no keyboard"
typed_reads() { [ "$(cat "$typed" 2>/dev/null)" = "$1" ]; }
dictate
within 30 typed_reads "olá, ação " || fail "xterm got \"$(cat "$typed" 2>/dev/null)\""
within 10 no_pill || fail "the pill stayed after the words were typed"
clipboard_is antes || fail "typing touched the clipboard: \"$(clipboard)\""


# A program that takes the paste keys but never reads the clipboard (an
# xterm under another class): the pill says the paste failed and stays, and
# the words are on the clipboard.
journey_spawn other xterm -name notas -class Notas -title Notas -e sh -c "stty -icanon; cat >'$journey_work/other.txt'"
other_window() { xdotool search --onlyvisible --name "^Notas$" 2>/dev/null | sed -n 1p | grep .; }
within 20 other_window >/dev/null || fail "the other program did not show"
other="$(other_window)"
activate "$other"
within 5 has_keyboard "$other" || fail "the other program has no keyboard"
dictate
within 15 clipboard_is "olá, ação" || fail "the words were not copied after the failed paste: \"$(clipboard)\""
holds_for 3 pill >/dev/null || fail "the pill did not stay to say the paste failed"
