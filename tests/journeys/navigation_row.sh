#!/usr/bin/env bash
# Ana keeps two tabs in the main window: her project "Obra" and her sticky
# "Mercado". She double-clicks the project's title in the navigation row,
# types a new name and presses Return: the service has it. She shares the
# project from the header's share button: the project's share sheet opens
# and her invitation to Zeca reaches the service. On the sticky's
# tab she copies its link from the "more" menu (the clipboard holds
# vellumix://sticky/<id>) and pins the sticky from the same menu.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
note=$(new_id)
new_sticky "$note" 200 200 false "Mercado"
first=$(new_id) second=$(new_id)
first=${first^^} second=${second^^}
tabs="{\"tabs\":[{\"id\":\"$first\",\"history\":[{\"project\":{\"_0\":\"$project_id\"}}],\"position\":0},\
{\"id\":\"$second\",\"history\":[{\"sticky\":{\"_0\":\"$note\"}}],\"position\":0}],\"activeId\":\"$first\"}"

# The library sidebar stays closed: the clicks below aim at the content card.
defaults mainWindow.sidebarVisible false
# She used the main window before: signed in, its tabs are hers.
app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
app_quit
settings="$XDG_CONFIG_HOME/Vellumix/defaults.ini"
value="$(json_string "$tabs" | sed 's/\\/\\\\/g; s/"/\\"/g')"
line="mainWindow.tabs=\"[$value]\""
LINE="$line" awk '/^mainWindow\.tabs=/ { next } { print } /^\[General\]$/ { print ENVIRON["LINE"] }' "$settings" >"$settings.new"
mv "$settings.new" "$settings"
app_start
within 30 main_named "Obra" || fail "the main window does not show the project's tab: $(main_window)"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"
size="$(geometry_of "$main")"
width=${size%%x*}
# The navigation row runs along the content card's top, under the 40 px
# strip: the title after the back and forward buttons, the "more" button at
# the capsule's end; before it the colour button of the project's own sticky
# and the share button (24 px each, no faces yet).
row_y=58 title_x=110 more_x=$((width - 31))
share_x=$((more_x - 48))

# A double click on the title opens the field, the name selected in it.
screenshot "$journey_work/before.png" "$main"
click_in --double "$main" "$title_x" "$row_y"
field_open() {
  screenshot "$journey_work/now.png" "$main" &&
    (($(look differ "$journey_work/before.png" "$journey_work/now.png" 80 44 400 28) > 40))
}
within 10 field_open || fail "the title did not turn into a field"
screenshot "$journey_work/rename.png" "$main"
type_text "Casa nova"
keys Return
renamed() {
  [ "$(service folders | json "(it.folders.find(f => f.id === '$project_id') ?? {}).name")" = "Casa nova" ]
}
within 20 renamed || fail "the service does not have the new name"
within 20 main_named "Casa nova" || fail "the window does not show the new name: $(main_window)"

# The header's share button opens the project's share sheet, its field
# holding the keyboard.
click_in "$main" "$share_x" "$row_y"
within 10 shows_window "Compartilhar projeto" || fail "the project's share sheet did not open ($(app_windows))"
screenshot "$journey_work/project-share.png" "$(window_id "Compartilhar projeto")"
type_text "zeca@exemplo.com"
keys Return
folder_invited() {
  service folders | json "JSON.stringify((it.folders.find(f => f.id === '$project_id') ?? {}).invites ?? [])" |
    grep -q zeca@exemplo.com
}
within 15 folder_invited || fail "the project's invitation did not reach the service"
keys Escape
within 10 shows_no_window "Compartilhar projeto" || fail "Escape did not close the project's share sheet"
activate "$main"

# The sticky's tab, and its "more" menu.
keys alt+2
within 20 main_named "Mercado" || fail "the sticky's tab did not come forward: $(main_window)"
more_menu() {
  click_in "$main" "$more_x" "$row_y"
  within 10 open_menu >/dev/null || fail "the \"more\" menu did not open"
  menu="$(open_menu)"
  mapfile -t rows < <(menu_rows "$menu")
  # Renomear, the sticky's own window, Compartilhar…, Mover para projeto, the
  # authorship pane; Copiar link, Fixar; Apagar.
  ((${#rows[@]} == 8)) || fail "the sticky's menu has ${#rows[@]} rows: ${rows[*]}"
  [ "${rows[2]##* }" != disabled ] || fail "\"Compartilhar…\" is disabled (${rows[*]})"
}
choose_row() {
  local top height _
  read -r top height _ <<<"${rows[$1]}"
  click_in "$menu" 40 $((top + height / 2))
}

more_menu
screenshot "$journey_work/sticky-menu.png" "$menu"
choose_row 5
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "vellumix://sticky/$note" ]; }
within 10 copied || fail "the clipboard holds \"$(xclip -o -selection clipboard 2>/dev/null)\", not the sticky's link"

more_menu
choose_row 6
pinned() { grep -Eq "^mainWindow\.favorites=.*$note" "$XDG_CONFIG_HOME/Vellumix/defaults.ini"; }
within 20 pinned || fail "the pin was not kept"
