#!/usr/bin/env bash
# Ana asks the copilot about what she sees, with "Ver a tela ao perguntar" on,
# while her sticky and the main window are on screen, and another
# application's window above them. The picture that reaches the service
# shows the other application and, where the sticky and the main window
# were, what lies behind them: no window of ours is in it (the copilot's own
# panel included). It is as wide as the rule gives for this screen (twice
# 1440, at most 1600), and the windows come back afterwards.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"
journey_sound

token="$(journey_token ana@vellumix.localhost)"
admin -X PUT -d '{"responses": [], "onFinalize": []}' speech >/dev/null || fail "the stand-in took no speech script"

# The bare desktop, before anything of ours shows.
screenshot "$journey_work/bare.png" || fail "no picture of the bare desktop"

note=$(new_id)
new_sticky "$note" 1060 560 true "Compras"
app_sign_in ana@vellumix.localhost
within 60 shows_window "Compras" || fail "the sticky is not on screen: $(app_windows)"
within 30 shows_main || fail "the main window is not on screen: $(app_windows)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"

# The sticky in front of the main window, and another application in front
# of both, away from the sticky.
activate "$(window_id "Compras")"
journey_spawn target "$build/tests/journeys/dictation-target" "$journey_work/field.txt"
target_window() { xdotool search --onlyvisible --name "^Alvo$" 2>/dev/null | sed -n 1p | grep .; }
within 20 target_window >/dev/null || fail "the other application did not show"
target="$(target_window)"
xdotool windowmove "$target" 140 140
activate "$target"
within 10 window_settled "$target" || fail "the other application never settled"
within 10 window_settled "$(window_id "Compras")" || fail "the sticky never settled"

# rect_of GEOMETRY: "X Y W H" of a WxH+X+Y geometry, 20 px in from each edge.
rect_of() {
  local g=$1 w h x y
  w=${g%%x*}; g=${g#*x}; h=${g%%+*}; g=${g#*+}; x=${g%%+*}; y=${g#*+}
  echo "$((x + 20)) $((y + 20)) $((w - 40)) $((h - 40))"
}
sticky_geometry="$(window_geometry "Compras")"
sticky_rect=$(rect_of "$sticky_geometry")
target_geometry="$(geometry_of "$target")"
target_rect=$(rect_of "$target_geometry")
IFS='x+' read -r _ target_h _ target_y <<<"$target_geometry"
target_bottom=$((target_y + target_h))
# Of the main window, the part that neither the other application (above
# its bottom) nor the sticky (from its left edge on) covers.
read -r mx my mw mh <<<"$(rect_of "$(main_window | cut -d' ' -f2)")"
sticky_x=${sticky_geometry#*+}; sticky_x=${sticky_x%%+*}
main_top=$((target_bottom + 40))
main_rect="$mx $main_top $((sticky_x - 20 - mx)) $((my + mh - main_top))"

# near A B: two "RRGGBB" colours within 24 of each other in every channel.
near() {
  local i d
  for i in 0 2 4; do
    d=$((16#${1:i:2} - 16#${2:i:2}))
    ((d < 0)) && d=$((-d))
    ((d <= 24)) || return 1
  done
}
# What shows there now differs from the bare desktop: the checks below mean
# something.
screenshot "$journey_work/shown.png" || fail "no picture of the screen"
for rect in "$sticky_rect" "$main_rect" "$target_rect"; do
  # shellcheck disable=SC2086
  ! near "$(look mean "$journey_work/shown.png" $rect)" "$(look mean "$journey_work/bare.png" $rect)" ||
    fail "the window at $rect looks like the bare desktop"
done

keys alt+shift+c
copilot() { app_windows | awk '$2 ~ /^860x760\+/ { print $1 }' | sed -n 1p | grep .; }
within 30 copilot >/dev/null || fail "the copilot did not show: $(app_windows)"
window="$(copilot)"
within 10 window_settled "$window" || fail "the copilot never settled"
# The ask area is the lowest grey box near the panel's left edge; its chips
# sit 24 px above its bottom, the question field 58 px: the model first, then
# "Ver a tela ao perguntar".
screenshot "$journey_work/panel.png" "$window"
read -r _ ay _ ah < <(look find "$journey_work/panel.png" F0F0F0 40 120 1 640) || fail "no ask area in the panel"
chips_y=$((ay + ah - 1 - 24))
mapfile -t chips < <(look columns "$journey_work/panel.png" 40 "$chips_y" 780 1)
((${#chips[@]} >= 2)) || fail "the ask area shows no toggles: ${chips[*]}"
read -r left width <<<"${chips[1]}"
click_in "$window" $((left + width / 2)) "$chips_y"
click_in "$window" 300 $((ay + ah - 1 - 58))
has_keyboard() { [ "$(focused_window)" = "$(printf '0x%x' "$window")" ]; }
within 10 has_keyboard || fail "the question field did not take the keyboard"
type_text "O que tem na tela?"
keys Return

key() { admin copilot/turns | json "(it.turns.find(t => t.body.action === 'ask') ?? {body: {}}).body.screenshotKey ?? ''" | grep .; }
within 30 key >/dev/null || fail "no question with a picture reached the service: $(admin copilot/turns)"
service -o "$journey_work/asked.jpg" "images/$(key)" || fail "the picture cannot be read back"
[ "$(look size "$journey_work/asked.jpg")" = "1600 1000" ] ||
  fail "the picture is $(look size "$journey_work/asked.jpg"), not 1600 1000"

# Where the sticky and the main window were, the picture shows the desktop
# behind them; the other application shows as it was.
scaled() {
  local x y w h
  read -r x y w h <<<"$1"
  echo "$((x * 1600 / 1440)) $((y * 1600 / 1440)) $((w * 1600 / 1440)) $((h * 1600 / 1440))"
}
# seen RECT: the picture's colour there.
# shellcheck disable=SC2046
seen() { look mean "$journey_work/asked.jpg" $(scaled "$1"); }
for rect in "$sticky_rect" "$main_rect"; do
  # shellcheck disable=SC2086
  behind="$(look mean "$journey_work/bare.png" $rect)"
  near "$(seen "$rect")" "$behind" || fail "a window of ours is in the picture at $rect: $(seen "$rect"), not $behind"
done
# shellcheck disable=SC2086
other="$(look mean "$journey_work/shown.png" $target_rect)"
near "$(seen "$target_rect")" "$other" || fail "the other application is not in the picture: $(seen "$target_rect"), not $other"

# The windows are back on screen afterwards.
within 10 shows_window "Compras" || fail "the sticky did not come back"
within 10 shows_main || fail "the main window did not come back"
