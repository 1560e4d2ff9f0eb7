#!/usr/bin/env bash
# Ana works in the main window with its library sidebar. The strip's button
# hides and shows the column. She opens her project "Obra" with its chevron
# and clicks the sticky listed under it: the tab shows it. In the search
# mode she types "plano" and Ctrl-clicks the hit: a new tab shows "Plano de
# viagem", also in the project. She pins the project from its row's menu,
# finds it in the pinned mode and unpins it there.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
inside=$(new_id)
new_sticky "$inside" 200 200 false "Lista da obra"
service -X PUT -d "{\"projectId\":\"$project_id\"}" "notes/$inside/project" >/dev/null
plan=$(new_id)
new_sticky "$plan" 600 200 false "Plano de viagem"
service -X PUT -d "{\"projectId\":\"$project_id\"}" "notes/$plan/project" >/dev/null

app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"
settings="$XDG_CONFIG_HOME/Vellumix/defaults.ini"
stored() { grep -Eq "^$1=.*$2" "$settings"; }
lacks() { ! grep -Eq "^$1=.*$2" "$settings"; }
tabs_open() { (($(grep -E '^mainWindow\.tabs=' "$settings" | grep -o 'history' | wc -l) == $1)); }

# The 40 px strip, then the sidebar's 36 px header (mode segments from x 10,
# 36 px each) and its rows, 32 px high from y 76, the chevron at x 20.
header_y=58 files_x=29 search_x=65 pinned_x=101
row() { echo $((76 + $1 * 33 + 16)); }
screenshot "$journey_work/with-sidebar.png" "$main"

# The strip's sidebar button hides and shows the column.
click_in "$main" 56 20
within 10 stored 'mainWindow\.sidebarVisible' false || fail "the sidebar button did not hide the column"
click_in "$main" 56 20
within 10 stored 'mainWindow\.sidebarVisible' true || fail "the sidebar button did not show the column again"

# The project's chevron opens it; its sticky is the row below it.
click_in "$main" 20 "$(row 0)"
within 10 stored 'mainWindow\.expanded' "$project_id" || fail "the chevron did not open the project"
screenshot "$journey_work/expanded.png" "$main"
click_in "$main" 120 "$(row 1)"
within 20 main_named "Lista da obra" || fail "the project's sticky did not open in the tab: $(main_window)"
tabs_open 1 || fail "a plain click opened another tab"

# The search mode, in the project of the active tab: the field has the
# keyboard; a Ctrl-click opens the hit in a new tab. The hits come under the
# 22 px line saying the search looks only in the project.
click_in "$main" "$search_x" "$header_y"
within 10 window_settled "$main" || true
screenshot "$journey_work/search-empty.png" "$main"
type_text "plano"
hit_y=$((76 + 36 + 22 + 6 + 14))
listed() {
  screenshot "$journey_work/search.png" "$main" &&
    (($(look differ "$journey_work/search-empty.png" "$journey_work/search.png" 30 $((hit_y - 10)) 200 20) > 40))
}
within 15 listed || fail "nothing is listed for \"plano\""
screenshot "$journey_work/search.png" "$main"
xdotool keydown ctrl
click_in "$main" 120 "$hit_y"
xdotool keyup ctrl
within 20 main_named "Plano de viagem" || fail "the hit did not open: $(main_window)"
within 10 tabs_open 2 || fail "the Ctrl-click did not open a new tab"

# Pin the project from its row's menu, in the files mode: the active tab is
# in the project, so the pane shows it alone, under the scope toggle.
click_in "$main" "$files_x" "$header_y"
scoped_row=$(($(row 0) + 30))
row_menu() {
  click_in "$main" 120 "$1" 3
  within 10 open_menu >/dev/null || fail "the row's menu did not open"
  menu="$(open_menu)"
  mapfile -t rows < <(menu_rows "$menu")
  ((${#rows[@]} >= 4)) || fail "the project's menu has ${#rows[@]} rows: ${rows[*]}"
}
# Fixar and Desafixar come right before the project's delete.
choose_pin() {
  local top height _
  read -r top height _ <<<"${rows[${#rows[@]} - 2]}"
  click_in "$menu" 40 $((top + height / 2))
}
row_menu "$scoped_row"
screenshot "$journey_work/row-menu.png" "$menu"
choose_pin
within 10 stored 'mainWindow\.favorites' "$project_id" || fail "the project was not pinned"

# The pinned mode lists it; its menu there unpins it.
click_in "$main" "$pinned_x" "$header_y"
screenshot "$journey_work/pinned-pane.png" "$main"
row_menu "$(row 0)"
choose_pin
within 10 lacks 'mainWindow\.favorites' "$project_id" || fail "the project was not unpinned"
screenshot "$journey_work/unpinned.png" "$main"
journey_end
