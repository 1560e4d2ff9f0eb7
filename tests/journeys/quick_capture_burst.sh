#!/usr/bin/env bash
# Ana presses Ctrl+N three times in a row, each time typing a line at once,
# 30 ms a key, into the sticky it makes: every character of each line reaches
# its own new note, in order, once, though the pages of the new stickies are
# still starting while she types. A busy machine is made here by holding
# processes back (SIGSTOP): the application itself while she presses the
# first Ctrl+N and types (the new sticky's window is made only once she is
# done), and its web engine from then until the third Ctrl+N (no page of
# hers starts before she has moved on to the next sticky).
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
first=$(new_id)
new_sticky "$first" 150 200 true "Primeira"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Primeira" || fail "the sticky \"Primeira\" is not on screen"
activate "$(window_id "Primeira")"

texts=("comprar pao e leite antes das oito" "ligar para a escola sobre a reuniao" "mandar o relatorio ate sexta feira")
before="$(service_notes it.length)"
pages="$(pgrep -g "$app" -f QtWebEngineProcess | tr '\n' ' ')"
[ -n "$pages" ] || fail "the application shows its sticky without a web engine process"
# shellcheck disable=SC2086
kill -STOP "$app" $pages
xdotool key --clearmodifiers ctrl+n type --delay 30 "${texts[0]}"
kill -CONT "$app"
xdotool key --clearmodifiers ctrl+n type --delay 30 "${texts[1]}"
xdotool key --clearmodifiers ctrl+n
# shellcheck disable=SC2086
kill -CONT $pages
xdotool type --delay 30 "${texts[2]}"

for text in "${texts[@]}"; do
  captured() { [ "$(service_notes "it.filter(n => n.id !== '$first' && (n.preview ?? '').trim() === '$text').length")" = 1 ]; }
  within 30 captured || fail "no note on the service is what was typed (\"$text\"): $(service_notes "it.map(n => n.preview)")"
  within 20 shows_window "$text" || fail "no sticky shows \"$text\""
done
made() { [ "$(service_notes it.length)" = $((before + 3)) ]; }
made || fail "Ctrl+N three times made other than three notes: $(service_notes "it.map(n => n.preview)")"
unchanged() { [ "$(note_field "$first" preview | tr -d '\n')" = "Primeira" ]; }
unchanged || fail "the sticky Ana typed Ctrl+N in took some of the keys: $(note_field "$first" preview)"
