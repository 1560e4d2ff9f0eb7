#!/usr/bin/env bash
# Ana opens her project "Reforma" from the application's menu: its sticky
# shows the project's stickies as cards and a sticky suggested for it. She
# moves the suggested sticky into the project (the service files it and it
# joins the cards), then opens one of the cards as its own sticky.
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project="$(service -d '{"name":"Reforma"}' projects)"
project_id="$(printf '%s' "$project" | json it.id)"
mother="$(printf '%s' "$project" | json it.noteId)"
[ -n "$mother" ] || fail "the project has no sticky of its own: $project"
seeded="$(admin -d @"$journey_root/localservice/fixtures/project-page.json" "projects/$project_id/seed")"
suggested="$(printf '%s' "$seeded" | json 'it.suggestions[0]')"
# Her project sticky, closed, at the size she left it.
service -X PUT -d "{\"noteId\":\"$mother\",\"x\":300,\"y\":80,\"w\":520,\"h\":720,\"open\":false,\"floating\":false,\
\"collapsed\":false,\"updatedAt\":1}" "notes/$mother/layout" >/dev/null

xdotool mousemove 1400 880
app_sign_in ana@vellumix.localhost
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"

# The menu's "Projetos" block: the header, then the project, whose submenu
# opens "Abrir" first.
click_in "$(tray_icon)" 5 5 3
within 10 open_menu >/dev/null || fail "the status menu did not open"
menu="$(open_menu)"
rows="$(menu_rows "$menu")"
read -r top height _ < <(echo "$rows" | awk '$3 == "disabled" { header = 1; next } header && $3 == "enabled"' | head -n 1)
[ -n "$height" ] || fail "the menu shows no project: $rows"
sub="$(row_submenu "$menu" "$top" "$height")" || fail "the project's submenu did not open"
click_first_row "$sub" || fail "the project's submenu shows no rows"

within 60 shows_window "Reforma" || fail "the project's sticky did not open"
sticky="$(window_id "Reforma")"
# The cards in their papers (pink, blue, green) and the suggestion (purple).
for paper in FFB8D1 A8D8FF B9F0B0 D7C4FF; do
  within 30 shows_color "$sticky" "$paper" >/dev/null || fail "the project page does not show the paper #$paper"
done
screenshot "$journey_work/project.png" "$sticky"

# "Mover para o projeto" is the suggestion's button in the page's accent,
# the yellow paper's (#8C7207).
read -r sx sy sw sh < <(shows_color "$sticky" D7C4FF)
read -r bx by bw bh < <(look find "$journey_work/look.png" 8C7207 "$sx" "$sy" "$sw" "$sh") ||
  fail "the suggestion shows no button to accept it"
click_in "$sticky" $((bx + bw / 2)) $((by + bh / 2))
filed() { [ "$(note_field "$suggested" folderId)" = "$project_id" ]; }
within 20 filed || fail "the suggested sticky did not move into the project"
# It is a card now: the purple paper shows as a card, with no suggestion left.
suggestion_gone() {
  shows_color "$sticky" D7C4FF >/dev/null && read -r _ _ w _ < <(shows_color "$sticky" D7C4FF) && ((w < sw))
}
within 20 suggestion_gone || fail "the page still shows the suggestion"

# A click on the pink card ("Orçamento") opens that sticky.
read -r px py pw ph < <(shows_color "$sticky" FFB8D1)
click_in "$sticky" $((px + pw / 2)) $((py + ph / 2))
within 20 shows_window "Orçamento" || fail "the card did not open its sticky"
