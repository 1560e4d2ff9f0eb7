#!/usr/bin/env bash
# Ana presses Ctrl+N in her sticky and types at once, 30 ms a key, as she
# would to jot something down: every character reaches the new note, in the
# application's own store and on the service. She does it twice in a row, the
# second Ctrl+N from the sticky the first one made, while its page still starts.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
first=$(new_id)
new_sticky "$first" 150 200 true "Primeira"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Primeira" || fail "the sticky \"Primeira\" is not on screen"
activate "$(window_id "Primeira")"

first_text="anotado logo depois do atalho sem perder nada"
second_text="e outra em seguida com uma pagina nova"
xdotool key --clearmodifiers ctrl+n type --delay 30 "$first_text"
xdotool key --clearmodifiers ctrl+n type --delay 30 "$second_text"

for text in "$first_text" "$second_text"; do
  captured() { [ "$(service_notes "it.filter(n => n.id !== '$first' && (n.preview ?? '').trim() === '$text').length")" = 1 ]; }
  within 30 captured || fail "no note on the service is what was typed (\"$text\"): $(service_notes "it.map(n => n.preview)")"
  stored() { grep -qF "$text" "$XDG_DATA_HOME/Vellumix/notes.json" 2>/dev/null; }
  within 30 stored || fail "the application's store does not hold \"$text\""
  within 20 shows_window "$text" || fail "no sticky shows \"$text\""
done
