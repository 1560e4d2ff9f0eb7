#!/usr/bin/env bash
# With reduced motion set, deleting a sticky fades it into its undo pill:
# the window goes from its own size straight to the pill's, with no frames of
# a morph in between; undo brings it back where it was, and the note stays on
# the service.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

defaults reduceMotion true
token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Rascunho"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Rascunho" || fail "the sticky is not on screen"
window="$(window_id "Rascunho")"
# Let the page come up, so that the delete acts on a settled window.
within 30 window_settled "$window" || fail "the sticky's window never settled"

activate "$window"
samples="$journey_work/sizes"
record_geometry "$window" 3 "$samples" &
recorder=$!
keys ctrl+shift+BackSpace
wait "$recorder"
# The frame the delete started from: a busy machine may still have grown the
# window to its text after it looked settled, so the first sample is the
# frame the delete began with.
full="$(head -n 1 "$samples")"
pill="$(tail -n 1 "$samples")"
[ "${pill%%+*}" != "${full%%+*}" ] || fail "the deleted sticky did not become its pill"
[ "${pill%%+*}" = "252x74" ] || fail "the pill has the size $pill"
# A morph passes through sizes between the two. The window manager moves the
# frame and resizes the window in two steps, so one sample may show the old
# size at the new place: that is no morph.
between="$(cut -d+ -f1 "$samples" | grep -v -x -F -e "${full%%+*}" -e "${pill%%+*}" | sort -u || true)"
[ -z "$between" ] || fail "the pill morphed through frames although motion is reduced: from $full through $(echo "$between" | tr '\n' ' ')"

keys ctrl+z
is_back() { [ "$(geometry_of "$window")" = "$full" ]; }
within 20 is_back || fail "undo did not bring the sticky back where it was"
[ "$(note_field "$note" id)" = "$note" ] || fail "the note is gone from the service"
