#!/usr/bin/env bash
# Ana starts the copilot from her project's sticky: its "Copiloto" button
# starts a conversation whose meeting sticky goes into the project. Then she
# gives the copilot's "Ligar ou parar a conversa" a key of her own: in
# "Ajustes do Tolvar" she clicks its key and presses Ctrl+Alt+K. The
# shortcuts window then lists the new key in its "Copiloto" rows, Alt+Shift+C
# no longer starts anything, and Ctrl+Alt+K starts the copilot, stops it and
# closes it.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
admin -X PUT -d '{"responses": [{"afterAudioMs": 200, "message": {"tokens": [{"text": "Bom dia", "is_final": true,
  "speaker": 1, "start_ms": 0, "end_ms": 600}]}}], "onFinalize": []}' speech >/dev/null \
  || fail "the stand-in took no speech script"
project="$(service -d '{"name":"Reforma"}' projects)"
project_id="$(printf '%s' "$project" | json it.id)"
mother="$(printf '%s' "$project" | json it.noteId)"
[ -n "$mother" ] || fail "the project has no sticky of its own: $project"
service -X PUT -d "{\"noteId\":\"$mother\",\"x\":300,\"y\":200,\"w\":520,\"h\":560,\"open\":true,\"floating\":false,\
\"collapsed\":false,\"updatedAt\":1}" "notes/$mother/layout" >/dev/null

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"

# tolvar_menu KEYS...: opens the status menu, walks by keyboard into its
# "Tolvar" submenu (the row before the last) and presses KEYS there, from its
# first row.
tolvar_menu() {
  click_in "$icon" 5 5 3
  within 5 open_menu >/dev/null || fail "the status menu did not open"
  keys Up Up Right
  keys "$@"
}

copilot() { app_windows | awk '$2 ~ /^860x760\+/ { print $1 }' | sed -n 1p | grep .; }

# The project page's buttons ("Novo sticky", "Atualizar", "Copiloto") are
# capsules in the page's soft ink on the yellow paper, side by side on one of
# the page's lines; "Copiloto" is the last of them.
within 60 shows_window "Reforma" || fail "the project's sticky is not on screen: $(app_windows)"
sticky="$(window_id "Reforma")"
buttons() {
  local top height
  while read -r top height; do
    read -r bx by bw bh < <(look find "$journey_work/page.png" EDD678 30 "$top" 460 "$height") && ((bw > 150)) && return 0
  done < <(page_lines "$sticky")
  return 1
}
within 30 buttons || fail "the project page shows no buttons"
click_in "$sticky" $((bx + bw - 15)) $((by + bh / 2))
within 30 copilot >/dev/null || fail "the page's Copiloto did not start the copilot: $(app_windows)"
in_project() {
  service_notes "it.some(n => n.folderId === '$project_id' && (n.preview ?? '').startsWith('Reunião'))" | grep -q true
}
within 30 in_project || fail "the conversation's sticky is not in the project"
# Alt+Shift+C stops that conversation and then closes the copilot.
keys alt+shift+c
stopped() { screenshot "$journey_work/pill.png" "$(copilot)" && look find "$journey_work/pill.png" D97757 0 0 860 48 >/dev/null; }
within 40 stopped || fail "Alt+Shift+C did not stop the conversation"
keys alt+shift+c
within 10 eval '! copilot >/dev/null' || fail "Alt+Shift+C did not close the copilot"

# The shortcuts window as a picture; the copilot's rows are its first
# section.
shortcuts_picture() {
  tolvar_menu Down Down Down Return
  within 20 shows_window "Atalhos de teclado" || fail "the shortcuts window did not open: $(app_windows)"
  local window
  window="$(window_id "Atalhos de teclado")"
  within 10 window_settled "$window" || fail "the shortcuts window did not settle"
  screenshot "$1" "$window"
  activate "$window"
  keys ctrl+w
  within 10 shows_no_window "Atalhos de teclado" || fail "the shortcuts window did not close"
}
shortcuts_picture "$journey_work/shortcuts-before.png"

# "Ajustes do Tolvar…", in the IA menu.
tolvar_menu Down Right Down Down Down Down Return
within 20 shows_window "Ajustes do Tolvar" || fail "the settings window did not open: $(app_windows)"
settings="$(window_id "Ajustes do Tolvar")"
xdotool windowsize "$settings" 520 860
within 10 window_settled "$settings" || fail "the settings window did not settle"

# The copilot's two keys are at their defaults, so both "Restaurar padrão"
# show disabled, as capsules of FAFAFA (the model choices' edges have a line
# of that colour too, never twelve rows of it); the key button of the first
# row is left of the upper one.
disabled_restore() {
  screenshot "$journey_work/settings.png" "$settings" || return 1
  local y found
  for ((y = 0; y < 860; y += 6)); do
    found="$(look find "$journey_work/settings.png" FAFAFA 300 "$y" 220 12)" || continue
    read -r rx ry _ rh <<<"$found"
    ((rh == 12)) && return 0
  done
  return 1
}
within 20 disabled_restore || fail "the settings show no copilot keys"
first_row=$ry
activate "$settings"
click_in "$settings" $((rx - 30)) $((ry + 6))
keys ctrl+alt+k
changed() { disabled_restore && ((ry > first_row + 20)); }
within 10 changed || fail "Ctrl+Alt+K did not become the copilot's key"
screenshot "$journey_work/settings.png" "$settings"

# The shortcuts window shows the new key where Alt+Shift+C was.
shortcuts_picture "$journey_work/shortcuts-after.png"
moved="$(look differ "$journey_work/shortcuts-before.png" "$journey_work/shortcuts-after.png" 0 0 380 120)"
((moved > 0)) || fail "the shortcuts window still shows the old key"

# The old key does nothing now.
keys alt+shift+c
holds_for 3 eval '! copilot >/dev/null' || fail "Alt+Shift+C still starts the copilot"

# Ctrl+Alt+K starts a conversation, stops it (its sticky gets what was
# said) and closes the copilot.
heard() { admin speech/sessions | json "it.sessions.filter(s => s.audioBytes > 4000).length"; }
before="$(heard)"
keys ctrl+alt+k
within 30 copilot >/dev/null || fail "Ctrl+Alt+K did not start the copilot: $(app_windows)"
more_heard() { (($(heard) > before)); }
within 30 more_heard || fail "the copilot's speech never reached the service"
keys ctrl+alt+k
meeting() { service_notes "it.filter(n => (n.preview ?? '').includes('Bom dia')).length === 2" | grep -q true; }
within 40 meeting || fail "Ctrl+Alt+K did not stop the conversation"
# The service may hold the transcript before the pill shows its receipt; the
# key closes the copilot only once it has.
within 40 stopped || fail "the pill shows no receipt after Ctrl+Alt+K"
keys ctrl+alt+k
within 10 eval '! copilot >/dev/null' || fail "Ctrl+Alt+K did not close the copilot"
