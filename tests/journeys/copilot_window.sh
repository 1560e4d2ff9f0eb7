#!/usr/bin/env bash
# Ana starts a meeting conversation with Alt+Shift+C: the copilot's window
# floats at the top centre without taking the keyboard. What she says reaches
# the stand-in's speech service and shows live in the meeting's sticky; after
# the pause an automatic turn goes to the service, whose cards show in the
# panel. She clicks the question field (the copilot takes the keyboard),
# types a question and the answer streams in above the cards. Alt+Shift+\
# hides and shows the window; Alt+Shift+C again stops: the pill shows the
# receipt, and the stand-in's meeting sticky holds the transcript.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
admin -X PUT -d '{"responses": [{"afterAudioMs": 200, "message": {"tokens": [{"text": "Bom dia", "is_final": true,
  "speaker": 1, "start_ms": 0, "end_ms": 600}]}}], "onFinalize": []}' speech >/dev/null \
  || fail "the stand-in took no speech script"
# The automatic turn gives a card; the question's answer comes in two
# pieces, three seconds apart.
admin -X PUT -d '{"scripts": [{"events": [{"event": "card", "data": "{\"id\":\"c1\",\"type\":\"combinado\",\"text\":\"Entrega na sexta\",\"refs\":[],\"atMs\":0}"}]},
  {"delayMs": 3000, "events": [{"event": "answer", "data": "{\"text\":\"A entrega fica para sexta.\"}"},
  {"event": "answer", "data": "{\"text\":\"\\n\\n- revisar o contrato\\n- fechar o orçamento\\n- marcar a vistoria\"}"}]}]}' \
  copilot/turns >/dev/null || fail "the stand-in took no turn script"

app_sign_in ana@vellumix.localhost
before="$(focused_window)"
keys alt+shift+c
copilot() { app_windows | awk '$2 ~ /^860x760\+/ { print $1 " " $2 }' | sed -n 1p | grep .; }
within 30 copilot >/dev/null || fail "the copilot did not show: $(app_windows)"
read -r window geometry <<<"$(copilot)"
x="${geometry#860x760+}"; x="${x%%+*}"
[ "$x" = "$(( (journey_screen_w - 860) / 2 ))" ] || fail "the copilot is not at the top centre: $geometry"
# The copilot never takes the keyboard: it stays where it was, unless the
# meeting's sticky has opened meanwhile, which takes it as every sticky opened
# for the person does (the first words, "Bom dia" 200 ms in, open it, at a
# moment the machine's speed decides).
copilot_id="$(printf '0x%x' "$window")"
keyboard_kept() {
  local focus meeting
  focus="$(focused_window)"
  meeting="$(window_id "Reunião")"
  [ "$focus" != "$copilot_id" ] &&
    { [ "$focus" = "$before" ] || { [ -n "$meeting" ] && [ "$focus" = "$(printf '0x%x' "$meeting")" ]; }; }
}
holds_for 2 keyboard_kept || fail "the copilot took the keyboard: $(focused_window) has it (before: $before, the copilot: $copilot_id)"

# "Bom dia" opens the meeting's sticky ("Reunião") and shows live under its
# note, whose own text is still only its title: the page shows the title, the
# transcript's rule, its heading and its row (the title alone is one band,
# with the page's corner badge two).
within 30 shows_window "Reunião" || fail "the meeting's sticky did not open: $(app_windows)"
meeting_window="$(window_id "Reunião")"
live() { (($(page_lines "$meeting_window" | wc -l) >= 4)); }
within 30 live || fail "the meeting's sticky does not show the live transcript: $(page_lines "$meeting_window")"
[ "$(service_notes "it.filter(n => (n.preview ?? '').startsWith('Reunião')).map(n => n.preview).join()")" = "Reunião" ] ||
  fail "the transcript went into the sticky's text before the end"

# The pause after "Bom dia" sends an automatic turn; its card shows.
auto_turn() { admin copilot/turns | json "it.turns.some(t => JSON.stringify(t.body).includes('auto'))" | grep -q true; }
within 40 auto_turn || fail "no automatic turn reached the service"
within 20 shows_color "$window" B9F0B0 >/dev/null || fail "the card of the turn does not show"

# A click in the question field gives the copilot the keyboard; the question
# goes to the service and its answer streams in above the card (its kind's
# green dot), pushing it down twice. The field's middle is 58 px above the
# bottom of the ask area's grey box, the lowest of the grey boxes (cards,
# answer, ask area) read near the panel's left edge.
read -r _ cy _ _ < <(shows_color "$window" B9F0B0)
read -r _ ay _ ah < <(look find "$journey_work/look.png" F0F0F0 40 120 1 640)
click_in "$window" 300 $((ay + ah - 1 - 58))
has_keyboard() { [ "$(focused_window)" = "$(printf '0x%x' "$window")" ]; }
within 10 has_keyboard || fail "the question field did not take the keyboard"
type_text "Qual o prazo?"
keys Return
asked() {
  admin copilot/turns | json "it.turns.some(t => t.body.action === 'ask' && t.body.question === 'Qual o prazo?')" |
    grep -q true
}
within 20 asked || fail "the question did not reach the service: $(admin copilot/turns)"
# card_below Y: the card shows below Y; the place where it shows is kept in
# $y, so the first piece's place is the one seen when the card first moved.
card_below() { read -r _ y _ _ < <(shows_color "$window" B9F0B0) && ((y > $1)); }
within 20 card_below "$cy" || fail "no answer showed above the card"
first=$y
within 20 card_below "$first" || fail "the rest of the answer did not stream in"
screenshot "$journey_work/answer.png" "$window"

# Alt+Shift+\ hides the window and shows it again.
keys alt+shift+backslash
hidden() { ! copilot >/dev/null; }
within 10 hidden || fail "Alt+Shift+\\ did not hide the copilot"
keys alt+shift+backslash
within 10 copilot >/dev/null || fail "Alt+Shift+\\ did not show the copilot again"

# Alt+Shift+C stops: the conversation is filed into its sticky.
session="$(admin copilot/turns | json "it.turns[0].sessionId")"
keys alt+shift+c
ended() { admin "copilot/sessions/$session" | json "it.ended" | grep -q true; }
within 40 ended || fail "the conversation did not end on the service"
# The pill shows the receipt, with its dot in the copilot's accent.
receipt() { screenshot "$journey_work/pill.png" "$window" && look find "$journey_work/pill.png" D97757 0 0 860 48 >/dev/null; }
within 30 receipt || fail "the pill shows no receipt"
meeting() { service_notes "it.some(n => (n.preview ?? '').includes('Bom dia'))" | grep -q true; }
within 30 meeting || fail "the meeting sticky does not hold the transcript"
