#!/usr/bin/env bash
# Ana signs in for the first time: the application offers to sort her stickies
# into projects, in front of the home that the sign-in window's tour ends
# with. She starts it, the review shows the proposal, "Aplicar" moves
# the sticky into its project and says it is done. Signing out closes the
# window; signing in again offers nothing.
JOURNEY_TRAY=1 JOURNEY_FIRST_SIGN_IN=1 JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project="$(service -d '{"name":"Casa"}' projects | json it.id)"
[ -n "$project" ] || fail "the project was not made"
note=$(new_id)
new_sticky "$note" 200 200 false "Casa: pintar a sala"

title="Organizar com o Tolvar"
app_sign_in ana@vellumix.localhost
within 60 shows_window "$title" || fail "the offer did not open at the first sign-in: $(app_windows)"
window="$(window_id "$title")"
[ "$(app_windows | grep -c " $title\$")" = 1 ] || fail "more than one review window"
geometry="$(window_geometry "$title")"
size="${geometry%%+*}" w="${size%x*}" h="${size#*x}"
((w >= 900 && h >= 480)) || fail "the window is $size"

# The home shows too, behind the offer: a question asked once is never left
# hidden under it.
within 30 shows_main || fail "the home did not show after the sign-in: $(app_windows)"
offer_in_front() { [ "$(topmost_window)" = "$window" ]; }
within 10 offer_in_front || fail "the home covers the offer: $(app_windows)"
holds_for 3 offer_in_front || fail "the home came over the offer: $(app_windows)"

# ink_in X Y W H: the ink-coloured capsule (a pill) in that part of the window.
ink_in() {
  screenshot "$journey_work/review.png" "$window" &&
    look find "$journey_work/review.png" 0A0A0B "$@"
}
# click_pill X Y W H: clicks the middle of the pill in that part of the window.
click_pill() {
  local x y pw ph
  read -r x y pw ph < <(ink_in "$@") || return 1
  click_in "$window" $((x + pw / 2)) $((y + ph / 2))
}

# The offer's actions are the last line of the message: its pill starts.
actions_band() {
  screenshot "$journey_work/offer.png" "$window" &&
    look bands "$journey_work/offer.png" 0 0 "$w" "$h" | tail -n 1
}
offer_shown() { [ -n "$(actions_band)" ] && ink_in 0 "$(actions_band | cut -d' ' -f1)" "$w" 40 >/dev/null; }
within 20 offer_shown || fail "the offer shows no pill"
read -r top height < <(actions_band)
activate "$window"
click_pill 0 "$top" "$w" "$height" || fail "no pill to press"
started() { [ "$(service migration | json it.status)" = ready ]; }
within 20 started || fail "the run did not start: $(service migration)"

# The stand-in's run is ready at once: the review, with "Aplicar" at the
# right of its header.
header_pill() { ink_in $((w - 200)) 0 200 64 >/dev/null; }
within 20 header_pill || fail "the review did not show"
click_pill $((w - 200)) 0 200 64 || fail "no Aplicar to press"
moved() { [ "$(note_field "$note" folderId)" = "$project" ]; }
within 20 moved || fail "the sticky was not moved: $(service migration)"
[ "$(service migration | json it.status)" = applied ] || fail "the run is not applied"
done_shown() { ! header_pill && ink_in 0 0 "$w" "$h" >/dev/null; }
within 10 done_shown || fail "the done message did not show"

# Sign out from the status menu: the window closes.
sign_out
within 20 shows_no_window "$title" || fail "signing out left the review window open"
holds_for 3 app_running || fail "the application ended at the sign-out"

# Signing in again: no offer.
"$journey_root/scripts/dev-sign-in-keys" "$app" >>"$journey_work/sign-in.log" 2>&1 ||
  fail "the sign-in window did not sign Ana in again"
holds_for 8 shows_no_window "$title" || fail "the offer opened again at the second sign-in"
