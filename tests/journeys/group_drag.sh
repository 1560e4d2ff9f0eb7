#!/usr/bin/env bash
# Ana Ctrl-clicks the title bars of two stickies and drags one: the other
# follows by the same offset. Dropped onto a project's sticky the group files
# nothing; each sticky dragged alone is filed into the project. The project's
# sticky shows its header, and "Atualizar agora" asks the service to refresh
# the project.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
made="$(service -d '{"name":"Obra"}' projects)"
project="$(json it.id <<<"$made")"
mother="$(json it.noteId <<<"$made")"
service -X PUT -d "{\"noteId\":\"$mother\",\"x\":1000,\"y\":420,\"w\":300,\"h\":260,\"open\":true,\
\"floating\":false,\"collapsed\":false,\"updatedAt\":1}" "notes/$mother/layout" >/dev/null
one=$(new_id)
two=$(new_id)
new_sticky "$one" 150 420 true "Um"
new_sticky "$two" 520 420 true "Dois"

app_sign_in ana@vellumix.localhost
for name in Um Dois Obra; do
  within 60 shows_window "$name" || fail "the sticky \"$name\" is not on screen"
done
um="$(window_id Um)"
dois="$(window_id Dois)"
obra="$(window_id Obra)"
for window in "$um" "$dois" "$obra"; do
  within 20 window_settled "$window" || fail "a sticky never settled"
done

# The project's sticky shows its header: its title bar differs from that of
# an ordinary sticky of the same colour, where the header stands.
screenshot "$journey_work/obra.png" "$obra"
screenshot "$journey_work/um.png" "$um"
differing="$(look differ "$journey_work/obra.png" "$journey_work/um.png" 40 16 150 22)"
[ "${differing:-0}" -gt 150 ] || fail "the project's sticky shows no header ($differing pixels differ)"

origin() { geometry_of "$1" | sed 's/.*+\([0-9-]*\)+\([0-9-]*\)$/\1 \2/'; }
# ctrl_click WINDOW: a Ctrl-click on the window's title bar.
ctrl_click() {
  activate "$1"
  xdotool mousemove --window "$1" 120 24 keydown ctrl click 1 keyup ctrl
}
# drag WINDOW DX DY: presses on the title bar and moves by (DX, DY) in steps.
drag() {
  local x y step
  read -r x y < <(origin "$1")
  x=$((x + 120))
  y=$((y + 24))
  xdotool mousemove --sync "$x" "$y" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove --sync $((x + $2 * step / 10)) $((y + $3 * step / 10))
    sleep 0.05
  done
  xdotool mouseup 1
}

ctrl_click "$um"
ctrl_click "$dois"
read -r um_x um_y < <(origin "$um")
read -r dois_x dois_y < <(origin "$dois")
drag "$um" 60 -40
within 10 window_settled "$um" || fail "the dragged sticky never settled"
read -r um_x2 um_y2 < <(origin "$um")
read -r dois_x2 dois_y2 < <(origin "$dois")
[ $((um_x2 - um_x)) -eq 60 ] && [ $((um_y2 - um_y)) -eq -40 ] ||
  fail "the dragged sticky snapped: moved by $((um_x2 - um_x)),$((um_y2 - um_y)) for 60,-40"
[ $((dois_x2 - dois_x)) -eq 60 ] && [ $((dois_y2 - dois_y)) -eq -40 ] ||
  fail "the other selected sticky moved by $((dois_x2 - dois_x)),$((dois_y2 - dois_y)), not with the drag"

# The group dropped onto the project's sticky files nothing.
read -r obra_x obra_y < <(origin "$obra")
# An absent field reads as "" (and null as null).
loose() { case "$(note_field "$1" folderId)" in '' | '""' | null) return 0 ;; *) return 1 ;; esac; }
in_no_project() { loose "$one" && loose "$two"; }
drag "$dois" $((obra_x - dois_x2 + 40)) $((obra_y - dois_y2 + 100))
holds_for 3 in_no_project ||
  fail "a selected sticky was filed into the project: \"$(note_field "$one" folderId)\" \"$(note_field "$two" folderId)\""

# Escape empties the selection; each sticky alone is filed.
activate "$dois"
keys Escape
filed() { [ "$(note_field "$1" folderId)" = "$project" ]; }
# Dois lies over the project's sticky now: it goes first, to another spot.
for entry in "$two:$dois:80:150" "$one:$um:40:100"; do
  IFS=: read -r note window dx dy <<<"$entry"
  within 10 window_settled "$window" || fail "a sticky never settled"
  read -r x y < <(origin "$window")
  read -r obra_x obra_y < <(origin "$obra")
  drag "$window" $((obra_x - x + dx)) $((obra_y - y + dy))
  within 20 filed "$note" || fail "the sticky dragged alone was not filed into the project"
done

# "Atualizar agora" in the project's sticky's title bar.
refreshed() { admin runs | json "it.runs.some(r => r.trigger === 'refresh' && r.projectId === '$project')" |
  grep -q true; }
# On a sticky 300 points wide the button is its icon alone, just left of
# where the sticky's controls show under the pointer.
activate "$obra"
click_in "$obra" 143 25
within 10 refreshed || fail "\"Atualizar agora\" did not ask the service to refresh the project"
