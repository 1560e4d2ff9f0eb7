#!/usr/bin/env bash
# Without a system tray Ana still reaches her last dictation: the main
# window's menu has "Copiar último ditado" in "Editar" (its third row), the
# first row there that can be chosen, and it puts the text on the clipboard.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
ana="$(service me | json it.id)"
# One dictation of hers from an earlier day, as the history keeps it.
entry='[{"id": "6F1C2B3A-1D2E-4F50-8A9B-0C1D2E3F4A5B", "text": "olá mundo", "date": 700000000, "durationMs": 1200}]'
defaults tolvar.voice.history "$(json_string "$entry")"
defaults tolvar.voice.historyUser "$(json_string "$ana")"

printf 'antes' >"$journey_work/before.txt"
journey_spawn clip xclip -quiet -selection clipboard "$journey_work/before.txt"
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
within 10 clipboard_is antes || fail "the clipboard does not hold what Ana copied"

app_sign_in ana@vellumix.localhost
# The main window, from a window of the application (Ctrl+Shift+L).
ours() { app_windows | sed -n 1p | cut -d' ' -f1 | grep .; }
within 60 ours >/dev/null || fail "no window of the application showed"
shows_main || { activate "$(ours)" && keys ctrl+shift+l; }
within 30 shows_main || fail "the main window did not show: $(app_windows)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
click_in "$main" 22 20
within 5 open_menu >/dev/null || fail "the main window's menu did not open"
keys Down Down Down Right Return
within 10 clipboard_is "olá mundo" || fail "\"Copiar último ditado\" copied \"$(clipboard)\""
