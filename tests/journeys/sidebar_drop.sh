#!/usr/bin/env bash
# Ana drags her loose sticky "Plano solto" from the main window's list onto
# her project "Obra": the service files it there and the list shows it under
# the project. She drags it on to the zone below the last row: the service
# has it loose again and the project no longer lists it.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
note=$(new_id)
new_sticky "$note" 600 200 false "Plano solto"

app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"

# Rows are 32 px high from y 76 under the 40 px strip and the sidebar's
# header: the project first, then the loose items by title, the board made
# at the first sign-in ("Equipe") before the sticky.
row() { echo $((76 + $1 * 33 + 16)); }
filed() { [ "$(note_field "$note" folderId)" = "$project_id" ]; }
loose() { case "$(note_field "$note" folderId)" in '' | '""' | null) return 0 ;; *) return 1 ;; esac; }
# row_changed PICTURE N: the pixels of row N's title differ from PICTURE's.
row_changed() {
  screenshot "$journey_work/now.png" "$main" &&
    (($(look differ "$1" "$journey_work/now.png" 30 $(($(row "$2") - 12)) 200 24) > 40))
}
# drag_row FROM_Y TO_Y: presses on a row and moves the pointer there in steps.
drag_row() {
  local step
  pointer_to "$main" 120 "$1"
  xdotool mousedown 1
  for step in $(seq 1 12); do
    pointer_to "$main" 120 $(($1 + ($2 - $1) * step / 12))
    sleep 0.05
  done
  xdotool mouseup 1
}

screenshot "$journey_work/start.png" "$main"
loose || fail "the sticky starts in a project"

# Onto the project's row: filed on the service, and the loose row is gone.
drag_row "$(row 2)" "$(row 0)"
within 15 filed || fail "the drop on the project did not file the sticky: \"$(note_field "$note" folderId)\""
within 10 row_changed "$journey_work/start.png" 2 || fail "the list still shows the sticky loose"

# The project opened shows the sticky as its first row.
screenshot "$journey_work/filed.png" "$main"
click_in "$main" 20 "$(row 0)"
within 10 row_changed "$journey_work/filed.png" 1 || fail "the project did not open"
screenshot "$journey_work/open.png" "$main"

# From there onto the zone below the last row: loose again, and gone from
# under the project.
drag_row "$(row 1)" $(($(row 2) + 56))
within 15 loose || fail "the drop on the loose zone left the sticky in the project"
within 10 row_changed "$journey_work/open.png" 1 || fail "the list still shows the sticky in the project"
screenshot "$journey_work/loose.png" "$main"
journey_end
