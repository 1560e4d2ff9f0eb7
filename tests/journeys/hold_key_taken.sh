#!/usr/bin/env bash
# Another program holds left Control, Ana's dictation key, before Vellumix
# starts. "Ajustes de voz" warns that the two fight over the key and marks the
# key's row; once the other program lets the key go the warning leaves within
# a refresh, and it comes back when the program takes the key again.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
defaults tolvar.voice.hotkey '"leftControl"'

# hold: the other program takes left Control (X keycode 37) with any
# modifiers, as a program with a global shortcut does.
holds=0
hold() {
  journey_spawn holder "$build/tests/journeys/key-holder" 37
  holder=$spawned
  holds=$((holds + 1))
  held() { [ "$(grep -c '^held$' "$journey_work/holder.log" 2>/dev/null)" = "$holds" ]; }
  within 10 held || fail "the other program could not take the key: $(cat "$journey_work/holder.log")"
}
hold

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"

# The status menu's "Tolvar" submenu (the row before the last), its "Voz"
# (after "Aparência" and "IA"), then "Ajustes de voz…".
click_in "$(tray_icon)" 5 5 3
within 5 open_menu >/dev/null || fail "the status menu did not open"
keys Up Up Right
keys Down Down Right
keys Down Return
title="Ajustes de voz"
within 20 shows_window "$title" || fail "the voice settings did not open: $(app_windows)"
settings="$(window_id "$title")"
within 10 window_settled "$settings" || fail "the voice settings never settled"

# The first section, where the warning shows: between "Ditado" and the
# dictionary. Its picture with the key taken is kept to compare.
taken="$journey_work/taken.png"
now="$journey_work/now.png"
section() { screenshot "$1" "$settings"; }
shows_warning() {
  section "$now" && [ "$(look differ "$taken" "$now" 0 0 520 260)" -lt 50 ]
}
# The window comes up with the warning already read; give its first
# refresh the time to land, then keep the picture.
first_refresh() { section "$taken" && holds_for 1 shows_warning; }
within 10 first_refresh || fail "the voice settings did not settle on a picture"

# Without the other program's grab the section looks otherwise (shorter by
# the warning) within a refresh of 2 s.
journey_stop "$holder"
lets_go() { section "$now" && [ "$(look differ "$taken" "$now" 0 0 520 260)" -gt 400 ]; }
within 6 lets_go || fail "the voice settings look the same once the key is free"

# Taken again: the warning is back.
hold
within 6 shows_warning || fail "the warning did not come back when the key was taken again"
