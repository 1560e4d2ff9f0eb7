#!/usr/bin/env bash
# Ana opens her board "Quadro" in the main window and, as soon as the
# board's bar shows, clicks "Texto" in it: a text field opens in the middle
# of the board with the keyboard in it, so what she types at once is the new
# text, kept on Ctrl+Return and drawn on the board. Then she adds her sticky "Lista" with
# "Nota": she clicks it in the list of stickies that opens, and the list goes.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
board=$(new_id)
service -d "{\"id\":\"$board\",\"kind\":\"board\",\"color\":\"yellow\",\"font\":\"sans\",\"fontSize\":15,\
\"translucent\":false,\"temporary\":false,\"compactTags\":false,\"hideDone\":false,\"title\":\"Quadro\"}" notes >/dev/null

new_sticky "$(new_id)" 100 100 false "Lista"

app_sign_in ana@vellumix.localhost
"$journey_work/bundle/vellumix" "vellumix://board/$board" >>"$journey_work/second.log" 2>&1 ||
  fail "the second launch with the board's link failed"
within 30 main_named "Quadro" || fail "the main window does not show the board: $(main_window)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
read -r main_w main_h _ < <(geometry_of "$main" | tr 'x+' '  ')

# The board's bar lies across the top of the page, below the navigation row,
# its tools' names in ink; "Texto" is the first of them. (The library's
# list, in ink too, lies left of the board.) Ana uses it as soon as it shows,
# whether or not the board has reached the service yet.
bar_left=300 bar_top=80 bar_h=60
tools() {
  screenshot "$journey_work/before.png" "$main" &&
    look find "$journey_work/before.png" 1C1C1E "$bar_left" "$bar_top" $((main_w - bar_left)) "$bar_h" >"$journey_work/tools"
}
within 60 tools || fail "the board's bar shows no tools"
read -r tx ty tw th <"$journey_work/tools"
# Nothing in ink in the middle of the empty board yet.
middle=($((main_w / 2 - 150)) $((main_h / 2 - 40)) 300 140)
look find "$journey_work/before.png" 1C1C1E "${middle[@]}" >/dev/null && fail "the empty board already shows ink"

# From the library's list, where the board was chosen, straight to "Texto".
activate "$main"
click_in "$main" 100 158
click_in "$main" $((tx + 6)) $((ty + th / 2))
type_text "Ideia solta"
keys ctrl+Return
drawn() {
  screenshot "$journey_work/after.png" "$main" && look find "$journey_work/after.png" 1C1C1E "${middle[@]}" >/dev/null
}
within 20 drawn || fail "what was typed right after \"Texto\" is not on the board"
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page never came online"

# "Nota", the bar's second tool, reached with Tab from the board.
click_in "$main" $((main_w / 2)) $((main_h - 60))
keys Tab Tab Return
pick_title="Vincular um sticky…"
within 20 shows_window "$pick_title" || fail "\"Nota\" did not show the list of stickies"
picker="$(window_id "$pick_title")"
within 10 window_settled "$picker" || fail "the list of stickies never settled"
logged=$(app_log_lines)
type_text "Lis"
# The sticky's row, below the card's search field (the card is 20 px in),
# with or without a section's title above it.
click_in "$picker" 100 $((20 + 52 + 1 + 6 + 34))
within 10 shows_no_window "$pick_title" || fail "clicking a sticky in the list did nothing: $(tail -n +"$logged" "$journey_work/app.log" | grep -i error)"
if app_logged "TypeError" "$logged"; then
  fail "the list of stickies failed: $(tail -n +"$logged" "$journey_work/app.log" | grep TypeError)"
fi
journey_end
