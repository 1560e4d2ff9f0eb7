#!/usr/bin/env bash
# Without a system tray the application stays reachable and can be quit: Ana
# closes its only window, launches it again and a window shows; the desktop
# entry's "Encerrar" action ends it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

app_start
welcome() { [ -n "$(app_windows)" ]; }
within 60 welcome || fail "no window showed at the start"
window="$(app_windows | head -n 1 | cut -d' ' -f1)"
activate "$window"
keys alt+F4
gone() { [ -z "$(app_windows)" ]; }
within 20 gone || fail "the window did not close: $(app_windows)"
app_running || fail "closing the window ended the application"

# Launched again, as from the desktop's menu.
"$journey_work/bundle/vellumix" >>"$journey_work/second.log" 2>&1 || fail "the second launch failed"
within 20 welcome || fail "launching again showed no window"

# The desktop entry's quit action, with this journey's copy of the application.
entry="$build/resources/dev.tarno.vellumix.desktop"
quit_args="$(sed -n '/^\[Desktop Action quit\]/,/^\[/s/^Exec=[^ ]* //p' "$entry")"
[ -n "$quit_args" ] || fail "the desktop entry has no quit action"
grep -q "^Name=Encerrar$" <(sed -n '/^\[Desktop Action quit\]/,/^\[/p' "$entry") || fail "the quit action is not named \"Encerrar\""
# shellcheck disable=SC2086
"$journey_work/bundle/vellumix" $quit_args >>"$journey_work/second.log" 2>&1 || fail "the quit action failed"
within 20 app_ended || fail "the quit action did not end the application"
app=""
