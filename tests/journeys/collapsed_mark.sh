#!/usr/bin/env bash
# A floating sticky, collapsed into its bar, shows the floating mark (a pin)
# where the same sticky not floating shows none: two collapsed bars with the
# same text, one floating, differ in the picture, and only at the mark.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 100 400 true "Recolhida" '"collapsed":true'
new_sticky "$(new_id)" 600 400 true "Recolhida" '"collapsed":true,"floating":true'
xdotool mousemove 1400 880

app_sign_in ana@vellumix.localhost
bars() { [ "$(app_windows | awk '$NF == "Recolhida"' | wc -l)" = 2 ]; }
within 60 bars || fail "the two collapsed stickies are not on screen"
plain="$(app_windows | awk '$NF == "Recolhida"' | sort -t+ -k2 -n | sed -n 1p | cut -d' ' -f1)"
floating="$(app_windows | awk '$NF == "Recolhida"' | sort -t+ -k2 -n | tail -n 1 | cut -d' ' -f1)"
within 20 window_settled "$plain" || fail "the bar never settled"
within 20 window_settled "$floating" || fail "the floating bar never settled"
[ "$(geometry_of "$plain" | cut -d+ -f1)" = "$(geometry_of "$floating" | cut -d+ -f1)" ] ||
  fail "the two bars differ in size: $(geometry_of "$plain") $(geometry_of "$floating")"

# The pictures settle once the bars' pages and fades are done.
picture_settled() {
  screenshot "$journey_work/$1-a.png" "$2" && sleep 0.3 && screenshot "$journey_work/$1-b.png" "$2" &&
    [ "$(look differ "$journey_work/$1-a.png" "$journey_work/$1-b.png")" = 0 ]
}
within 20 picture_settled plain "$plain" || fail "the plain bar never stopped changing"
within 20 picture_settled floating "$floating" || fail "the floating bar never stopped changing"
differing="$(look differ "$journey_work/plain-a.png" "$journey_work/floating-a.png")"
keep="$build/journeys/pictures"
mkdir -p "$keep"
cp "$journey_work/plain-a.png" "$keep/collapsed-bar.png"
cp "$journey_work/floating-a.png" "$keep/collapsed-bar-floating.png"
[ "$differing" -gt 20 ] || fail "the floating bar shows no mark (its picture is the plain bar's)"
