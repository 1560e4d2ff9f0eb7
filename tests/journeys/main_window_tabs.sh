#!/usr/bin/env bash
# Ana, with no sticky open, clicks the application's icon in the system tray:
# the main window shows. From a sticky's menu she opens the sticky in the main
# window: the sticky's own window closes and the sticky is the active tab. She
# quits, starts again and shows the main window: the tab is still there. She
# drags the tab out of the window: the sticky is a window of its own there.
JOURNEY_TRAY=1
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
new_sticky "$(new_id)" 200 200 false "Guardado"

app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"


# The home shows once the account has loaded: the main window. Its own close
# button, at the strip's end, only hides it.
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
screenshot "$journey_work/main-window.png" "$main"
main_size="$(geometry_of "$main")"
click_in "$main" $((${main_size%%x*} - 24)) 20
hidden() { [ -z "$(main_window)" ]; }
within 10 hidden || fail "the main window's close button did not hide it"

click_in "$(tray_icon)" 5 5
within 20 shows_main || fail "activating the status icon did not show the main window"
[ "$(main_window | cut -d' ' -f1)" = "$main" ] || fail "the status icon showed another main window"
click_in "$main" $((${main_size%%x*} - 24)) 20
within 10 hidden || fail "the main window's close button did not hide it again"

# A sticky on the desktop, opened in the main window from its menu.
note=$(new_id)
new_sticky "$note" 300 320 true "Mercado"
within 60 shows_window "Mercado" || fail "the new sticky is not on screen"
sticky="$(window_id "Mercado")"
within 30 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
open_sticky_menu "$sticky"
within 10 open_menu >/dev/null || fail "the sticky's menu did not open"
menu="$(open_menu)"
mapfile -t rows < <(menu_rows "$menu")
n=${#rows[@]}
read -r top height state <<<"${rows[n - 3]}"
[ "$state" = enabled ] || fail "\"Abrir na janela principal\" is disabled (${rows[*]})"
click_in "$menu" 40 $((top + height / 2))
sticky_gone() { [ -z "$(geometry_of "$sticky")" ]; }
within 20 sticky_gone || fail "the sticky's own window stayed"
within 20 main_named "Mercado" || fail "the main window does not show the sticky as its active tab: $(main_window)"
[ "$(main_window | cut -d' ' -f1)" = "$main" ] || fail "the main window came back as another window"
# The page's first line starts below the navigation row (36 px under the
# 40 px strip), not under its buttons and the page's fade, once the page has
# laid itself out in the tab; the card begins after the library's 260 px
# column and its 6 px handle.
below_navigation() {
  screenshot "$journey_work/main-window-sticky.png" "$(main_window | cut -d' ' -f1)"
  top="$(look bands "$journey_work/main-window-sticky.png" 346 44 300 100 | sed -n 1p | cut -d' ' -f1)"
  [ -n "$top" ] && ((top >= 80))
}
within 10 below_navigation || fail "the sticky's first line starts at ${top:-nowhere}, under the navigation row"

app_quit
app_start
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray after the restart"
click_in "$(tray_icon)" 5 5
within 30 main_named "Mercado" || fail "the tab did not come back after the restart: $(main_window)"

# She drags the sticky's tab down out of the window and lets go below it: the
# tab leaves the strip and the sticky is a window of its own there again.
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"
read -r main_w main_h main_x main_y < <(geometry_of "$main" | tr 'x+' '  ')
screenshot "$journey_work/strip.png" "$main"
# The active tab is the white one in the strip.
read -r tab_x _ tab_w _ < <(look find "$journey_work/strip.png" FFFFFF 100 10 $((main_w - 400)) 20) ||
  fail "no active tab in the strip"
from_x=$((main_x + tab_x + tab_w / 3)) from_y=$((main_y + 20))
to_y=$((main_y + main_h + 30))
xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --sync "$from_x" $((from_y + (to_y - from_y) * step / 10))
  sleep 0.05
done
xdotool mouseup 1
# The sticky's own window, not the main window (named after its tab).
sticky_window() { app_windows | awk -v main="$main" '$1 != main { line = $0; sub(/^[^ ]* [^ ]* /, "", line); if (line == "Mercado") print $1 }'; }
torn_off() { [ -n "$(sticky_window)" ]; }
within 20 torn_off || fail "the torn-off tab did not become the sticky's window ($(app_windows))"
torn="$(sticky_window | sed -n 1p)"
within 10 window_settled "$torn" || fail "the torn-off sticky never settled"
read -r _ _ torn_x _ < <(geometry_of "$torn" | tr 'x+' '  ')
read -r torn_w _ < <(geometry_of "$torn" | tr 'x+' '  ')
((torn_x < from_x && from_x < torn_x + torn_w)) ||
  fail "the sticky's window is not where the tab was let go: $(geometry_of "$torn") for x $from_x"
[ "$(main_window | cut -d' ' -f3-)" != "Mercado" ] || fail "the main window still shows the torn-off tab"
