#!/usr/bin/env bash
# Ana has the word "zebra" inside two stickies: "Cimento" in her project
# "Obra" and the newer "Recibo" in no project. Over her sticky "Mercado",
# Ctrl+K and "zebra": the service's hits arrive from everywhere and Return
# opens the newest, "Recibo", in the main window's active tab. She opens
# "Obra" the same way; over the main window showing it, "zebra" finds only
# the project's "Cimento". Alt+Return opens "Recibo" as its own window, Ctrl+K
# over a chosen row then "Fixar" pins "Mercado", and a click into another
# window closes the palette without opening anything.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

palette_title="Abrir sticky, Board, projeto ou ação…"
token="$(journey_token ana@vellumix.localhost)"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
mercado=$(new_id) cimento=$(new_id) recibo=$(new_id)
new_sticky "$mercado" 20 200 true "Mercado"
new_sticky "$cimento" 600 200 false $'Cimento\nzebra na obra'
service -X PUT -d "{\"projectId\":\"$project_id\"}" "notes/$cimento/project" >/dev/null ||
  fail "the sticky did not go into the project"
# "Recibo" changed last, so the service lists it before "Cimento".
admin -d '{"advanceMs":60000}' clock >/dev/null || fail "the service's clock did not move"
new_sticky "$recibo" 1000 200 false $'Recibo\nzebra listrada'

app_sign_in ana@vellumix.localhost
within 60 shows_window "Mercado" || fail "the sticky is not on screen"
sticky="$(window_id "Mercado")"
within 30 window_settled "$sticky" || fail "the sticky never settled"

# open_palette WINDOW: Ctrl+K over that window; the palette holds the keyboard.
open_palette() {
  activate "$1"
  keys ctrl+k
  within 20 shows_window "$palette_title" || fail "Ctrl+K did not show the palette over $1"
  palette="$(window_id "$palette_title")"
  within 10 window_settled "$palette" || fail "the palette never settled"
  [ "$(focused_window)" = "$palette" ] || activate "$palette"
}
# A sticky's row shows the dot of its yellow paper; only content hits can
# list one for "zebra", which is in no title.
lists_a_sticky() {
  screenshot "$journey_work/palette.png" "$palette" && look find "$journey_work/palette.png" FFE680 20 60 680 420 >/dev/null
}
closed() { shows_no_window "$palette_title"; }

# Over a sticky the whole account is searched.
open_palette "$sticky"
type_text "zebra"
within 20 lists_a_sticky || fail "the service's hits for \"zebra\" never showed"
screenshot "$journey_work/hits-everywhere.png" "$palette"
keys Return
within 20 closed || fail "Return did not close the palette"
within 30 main_named "Recibo" || fail "the newest hit is not the main window's active tab: $(main_window)"

open_palette "$sticky"
type_text "obra"
keys Return
within 20 closed || fail "Return on the project did not close the palette"
within 30 main_named "Obra" || fail "the project is not the main window's active tab: $(main_window)"

# Over the main window on the project, only the project is searched.
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
open_palette "$main"
type_text "zebra"
within 20 lists_a_sticky || fail "the project's hit for \"zebra\" never showed"
screenshot "$journey_work/hits-in-project.png" "$palette"
keys Return
within 20 closed || fail "Return did not close the palette over the main window"
within 30 main_named "Cimento" || fail "the project's hit is not the active tab: $(main_window)"

# Alt+Return: the sticky as its own window, the active tab unchanged.
open_palette "$main"
type_text "recibo"
keys alt+Return
within 20 closed || fail "Alt+Return did not close the palette"
within 30 shows_window "Recibo" || fail "\"Recibo\" did not open as its own window ($(app_windows))"
main_named "Cimento" || fail "Alt+Return changed the active tab: $(main_window)"

# Ctrl+K over the chosen row, then "Fixar" (new tab, loose, pin, copy link).
open_palette "$sticky"
type_text "merc"
keys ctrl+k
screenshot "$journey_work/item-actions.png" "$palette"
keys Down Down Return
within 20 closed || fail "\"Fixar\" did not close the palette"
pinned() { grep -Eq "^mainWindow\.favorites=.*$mercado" "$XDG_CONFIG_HOME/Vellumix/defaults.ini"; }
within 20 pinned || fail "\"Mercado\" was not pinned"
shows_window "Mercado" || fail "pinning took \"Mercado\" off the desktop"

# A click into another window closes the palette; nothing opens.
windows_before="$(window_count)"
open_palette "$sticky"
type_text "obra"
click_in "$sticky" 150 150
within 10 closed || fail "a click into the sticky did not close the palette"
holds_for 2 main_named "Cimento" || fail "closing the palette opened something: $(main_window)"
[ "$(window_count)" = "$windows_before" ] || fail "closing the palette changed the windows: $(app_windows)"
[ "$(note_field "$mercado" preview)" = "Mercado" ] || fail "the palette's keys reached the sticky"
journey_end
