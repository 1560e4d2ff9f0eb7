#!/usr/bin/env bash
# `scripts/run --as` started again while the application is signed in: its
# development sign-in finds no sign-in window and presses nothing, so the
# focused sticky's text stays as it is.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Intacta"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Intacta" || fail "the sticky is not on screen"
# The next run starts signed in from the stored token.
app_restart
within 60 shows_window "Intacta" || fail "the sticky is not on screen after the restart"
window="$(window_id "Intacta")"
has_a_line() { [ -n "$(page_lines "$window")" ]; }
within 30 has_a_line || fail "the sticky's page shows no text"
activate "$window"
click_line_end "$window" 1 || fail "no line to click"

keys Home
# Where the page's lines start (their heights change as the caret blinks).
tops() { page_lines "$window" | cut -d' ' -f1 | tr '\n' ' '; }
# The page settles after the click (the caret's line, the window's fit):
# the lines are taken once they have stayed put for two seconds.
before="$(tops)"
unmoved() {
  local now
  now="$(tops)"
  [ "$now" = "$before" ] && return 0
  before="$now"
  return 1
}
within 20 holds_for 2 unmoved || fail "the sticky's lines never settled"

# What scripts/run does after starting the application with --as, for long
# enough to have pressed Return several times (once every 1.5 s).
timeout 10 "$journey_root/scripts/dev-sign-in-keys" "$app" >>"$journey_work/sign-in.log" 2>&1 || true
# A Return would have pushed the line down (the preview leaves blank lines out).
[ "$(tops)" = "$before" ] ||
  fail "the development sign-in typed into the sticky: its lines moved from $before to $(tops)"
[ "$(note_field "$note" preview)" = "Intacta" ] || fail "the sticky's text changed: $(note_field "$note" preview)"
