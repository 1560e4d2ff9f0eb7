#!/usr/bin/env bash
# Ana dictates anywhere by holding a key. "Voz" > "Ajustes de voz…", chosen
# twice, shows one settings window. Holding left Control in another
# application's line edit shows the pill at the bottom centre without taking
# the keyboard, and on release the words land in the field, the clipboard
# she had coming back. With "Alt direito (AltGr)" picked and the application
# restarted, AltGr dictates and left Control does not. Dictated over a
# button, the words go to the scribe, whose receipt "Desfazer" undoes; and
# "Copiar último ditado" copies the text.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
ana="$(service me | json it.id)"
defaults tolvar.voice.enabled true
admin -X PUT -d '{"responses": [{"afterAudioMs": 0, "message": {"tokens": [{"text": "olá", "is_final": false}]}}],
  "onFinalize": [{"text": "olá mundo", "is_final": true}]}' speech >/dev/null || fail "the stand-in took no script"

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"

# voice_menu KEYS...: the status menu's "Tolvar" submenu (the row before the
# last), its "Voz" (after "Aparência" and "IA"), then KEYS.
voice_menu() {
  click_in "$(tray_icon)" 5 5 3
  within 5 open_menu >/dev/null || fail "the status menu did not open"
  keys Up Up Right
  keys Down Down Right
  keys "$@"
}
title="Ajustes de voz"
voice_menu Down Return
within 20 shows_window "$title" || fail "the voice settings did not open: $(app_windows)"
voice_menu Down Return
one_window() { [ "$(app_windows | grep -c " $title\$")" = 1 ]; }
holds_for 2 one_window || fail "a second settings window opened"
size="$(window_geometry "$title")"
[ "${size%%+*}" = 520x600 ] || fail "the settings window is ${size%%+*}"

# The other application, and what Ana had copied before.
field="$journey_work/field.txt"
journey_spawn target env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/tests/journeys/dictation-target" "$field"
target_window() { xdotool search --onlyvisible --name "^Alvo$" 2>/dev/null | sed -n 1p | grep .; }
within 20 target_window >/dev/null || fail "the other application did not show"
target="$(target_window)"
printf 'antes' >"$journey_work/before.txt"
journey_spawn clip xclip -quiet -selection clipboard "$journey_work/before.txt"
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
within 10 clipboard_is antes || fail "the clipboard does not hold what Ana copied"

sessions() { admin speech/sessions | json "it.sessions.length"; }
heard_since() { admin speech/sessions | json "it.sessions.length > $1 && it.sessions[it.sessions.length - 1].audioBytes > 16000" | grep -q true; }
pill() { app_windows | awk '$2 ~ /^660x300\+/ { print $2 }' | sed -n 1p | grep .; }
field_reads() { [ "$(cat "$field" 2>/dev/null)" = "$1" ]; }

# dictate KEY: holds KEY until the speech service heard half a second.
dictate() {
  local before
  before="$(sessions)"
  xdotool keydown "$1"
  within 20 heard_since "$before" || { xdotool keyup "$1"; fail "no speech session heard the microphone while $1 was held"; }
  within 5 pill >/dev/null || { xdotool keyup "$1"; fail "the pill did not show: $(app_windows)"; }
  [ "$(focused_window)" = "$(printf '0x%x' "$target")" ] || { xdotool keyup "$1"; fail "the pill took the keyboard"; }
  [ "$(pill)" = "660x300+390+576" ] || { xdotool keyup "$1"; fail "the pill is not at the bottom centre: $(pill)"; }
  xdotool keyup "$1"
}

click_in "$target" 180 25
target_has_keyboard() { [ "$(focused_window)" = "$(printf '0x%x' "$target")" ]; }
within 5 target_has_keyboard || fail "the other application has no keyboard"
dictate Control_L
within 30 field_reads "olá mundo " || fail "the field reads \"$(cat "$field" 2>/dev/null)\""
within 10 clipboard_is antes || fail "the clipboard was not given back: \"$(clipboard)\""

# The hold key: "Alt direito (AltGr)" in the settings, then a restart.
voice_menu Down Return
within 20 shows_window "$title" || fail "the voice settings did not open again"
settings="$(window_id "$title")"
activate "$settings"
# The key's pop-up is the second control of the form, after the switch; its
# second choice is right Alt.
keys Tab Tab
within 5 window_settled "$settings" || fail "the settings window never settled"
screenshot "$journey_work/closed.png" "$settings"
keys space
popped() { screenshot "$journey_work/open.png" "$settings" && (($(look differ "$journey_work/closed.png" "$journey_work/open.png") > 500)); }
within 5 popped || fail "the key's pop-up did not open"
keys Down Return
altgr() { grep -q 'tolvar.voice.hotkey=.*rightOption' "$XDG_CONFIG_HOME/Vellumix/defaults.ini"; }
within 10 altgr || fail "the hold key was not stored: $(grep hotkey "$XDG_CONFIG_HOME/Vellumix/defaults.ini")"
app_restart
within 30 tray_icon >/dev/null || fail "the application did not come back"

activate "$target"
click_in "$target" 300 25
keys End
before="$(sessions)"
xdotool keydown Control_L
no_new_session() { [ "$(sessions)" = "$before" ]; }
holds_for 2 no_new_session || { xdotool keyup Control_L; fail "left Control still dictates"; }
xdotool keyup Control_L
dictate Alt_R
within 30 field_reads "olá mundo olá mundo " || fail "AltGr did not dictate: \"$(cat "$field" 2>/dev/null)\""

# Over the button there is no text field: the scribe files the words.
stickies() { service_notes "it.filter(n => (n.preview ?? '').trim() === 'olá mundo' && !n.deletedAt).length"; }
click_in "$target" 180 57
dictate Alt_R
stickies_are() { [ "$(stickies)" = "$1" ]; }
within 30 stickies_are 1 || fail "the scribe did not file the words: $(stickies)"
# The receipt: its green dot, then "Desfazer", the last thing on its row.
receipt_dot() { shows_color "$(pill_window)" "$receipt_dot_color"; }
pill_window() { app_windows | awk '$2 ~ /^660x300\+/ { print $1 }' | sed -n 1p | grep .; }
readonly receipt_dot_color=d97757 receipt_ink=f5f5f7
within 10 receipt_dot >/dev/null || fail "the pill shows no receipt"
read -r x y w h <<<"$(receipt_dot)"
screenshot "$journey_work/receipt.png" "$(pill_window)"
read -r tx ty tw th <<<"$(look find "$journey_work/receipt.png" "$receipt_ink" $((x + w + 4)) $((y - 10)) $((660 - x - w - 4)) $((h + 20)))"
click_in "$(pill_window)" $((tx + tw - 20)) $((y + h / 2))
within 20 stickies_are 0 || fail "\"Desfazer\" did not undo the filing"

# "Copiar último ditado", the status menu's second row.
printf 'outra coisa' >"$journey_work/other.txt"
journey_spawn clip2 xclip -quiet -selection clipboard "$journey_work/other.txt"
within 10 clipboard_is "outra coisa" || fail "the clipboard did not change"
click_in "$(tray_icon)" 5 5 3
within 5 open_menu >/dev/null || fail "the status menu did not open"
keys Down Down Return
within 10 clipboard_is "olá mundo" || fail "\"Copiar último ditado\" copied \"$(clipboard)\""
