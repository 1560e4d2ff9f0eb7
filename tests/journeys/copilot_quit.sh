#!/usr/bin/env bash
# Ana quits ("Encerrar") during a meeting while the service is slow. When it
# answers within the quit's bound, the meeting is on the service before the
# application is gone. When it answers later than that, the application still
# quits in a few seconds: the meeting waits on disk, readable by her only,
# and the next start saves it without her asking.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
admin -X PUT -d '{"responses": [{"afterAudioMs": 200, "message": {"tokens": [{"text": "Bom dia", "is_final": true,
  "speaker": 1, "start_ms": 0, "end_ms": 600}]}}], "onFinalize": []}' speech >/dev/null \
  || fail "the stand-in took no speech script"

copilot() { app_windows | awk '$2 ~ /^860x760\+/ { print $1 }' | sed -n 1p | grep .; }
kept() { find "$XDG_DATA_HOME" -name 'unsaved-*.json' 2>/dev/null | grep .; }
ended() { admin "copilot/sessions/$1" | json "it.ended" | grep -q true; }

# meeting: starts a conversation with Alt+Shift+C and waits until "Bom dia"
# went to the service in the automatic turn; its session is in $session.
turns_before=0
meeting() {
  keys alt+shift+c
  within 30 copilot >/dev/null || fail "the copilot did not show: $(app_windows)"
  new_turn() { admin copilot/turns | json "it.turns.length > $turns_before && JSON.stringify(it.turns[it.turns.length - 1].body).includes('auto')" | grep -q true; }
  within 40 new_turn || fail "the meeting's words did not reach the service"
  session="$(admin copilot/turns | json "it.turns[it.turns.length - 1].sessionId")"
  turns_before="$(admin copilot/turns | json "it.turns.length")"
}

# restart: starts the application again and waits for its account.
restart() {
  local logged
  logged=$(app_log_lines)
  app_start
  within 60 app_logged "account loaded" "$logged" || fail "the account never loaded"
}

# quit_within SECONDS: "Encerrar" (the desktop's quit), over within SECONDS.
quit_within() {
  local began=$SECONDS
  app_quit
  (($SECONDS - began <= $1)) || fail "the quit took $((SECONDS - began)) s"
}

app_sign_in ana@vellumix.localhost

# The service answers the end after 1.5 s: inside the quit's bound.
meeting
first="$session"
admin -d "{\"delayMs\": 1500, \"pathPrefix\": \"/copilot/sessions/$first/end\"}" faults >/dev/null || fail "no fault"
quit_within 10
ended "$first" || fail "the meeting was not on the service when the application had quit"
! kept >/dev/null || fail "a meeting the service took is still kept: $(kept)"

# The service does not answer the end in time: the quit goes on without it.
restart
meeting
second="$session"
admin -d "{\"delayMs\": 20000, \"drop\": true, \"pathPrefix\": \"/copilot/sessions/$second/end\", \"count\": 4}" faults \
  >/dev/null || fail "no fault"
quit_within 10
file="$(kept)" || fail "the meeting was neither saved nor kept"
[ "$(stat -c %a "$file")" = 600 ] || fail "the kept meeting is readable by others: $(stat -c %a "$file")"
grep -q "Bom dia" "$file" || fail "the kept meeting lacks what was said"
! ended "$second" || fail "the service ended a meeting it never answered"

# The next start saves it.
admin -X DELETE faults >/dev/null
restart
within 30 ended "$second" || fail "the kept meeting was not saved at the start"
gone() { ! kept >/dev/null; }
within 10 gone || fail "the saved meeting is still kept: $(kept)"
sticky() { service_notes "it.some(n => (n.preview ?? '').includes('Bom dia'))" | grep -q true; }
within 30 sticky || fail "no sticky holds the meeting's words"
