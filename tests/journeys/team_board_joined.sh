#!/usr/bin/env bash
# Ana's first home made her own board "Equipe"; then she joins Bruno's team
# board, also called "Equipe". Her list shows the two boards, each once, one
# under the other, and still each once after she deletes her project "Casa"
# from its row's menu, once the service has answered, and after a restart.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
bruno_token="$(journey_token bruno@vellumix.localhost)"
home_id="$(service -d '{"name":"Casa"}' projects | json it.id)"
[ -n "$home_id" ] || fail "the project was not made"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
new_sticky "$(new_id)" 600 200 false "Solto"
team=$(new_id)
token="$bruno_token" service -d "{\"id\":\"$team\",\"kind\":\"board\",\"color\":\"yellow\",\"font\":\"sans\",\"fontSize\":15,\
\"translucent\":false,\"temporary\":false,\"compactTags\":false,\"hideDone\":false,\"title\":\"Equipe\"}" notes >/dev/null
token="$bruno_token" service -d '{"email":"ana@vellumix.localhost"}' "notes/$team/members" >/dev/null ||
  fail "Bruno could not invite Ana"

app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
# Her home: a board the application made for her, as nobody shared one yet.
made() { [ "$(service_notes "it.filter(n => n.kind === 'board' && n.preview === 'Equipe').length")" = 1 ]; }
within 30 made || fail "the home made no board: $(service notes)"

service -X POST "invites/note/$team/accept" >/dev/null || fail "Ana could not accept Bruno's invitation"
[ "$(service_notes "it.filter(n => n.kind === 'board' && n.preview === 'Equipe').length")" = 2 ] ||
  fail "Ana does not have both boards: $(service notes)"

# The sidebar's rows, 32 px high and 1 px apart from y 76: the projects, the
# two boards, the loose sticky, each one band of its own (the open board's
# row is a band as high as its highlight); rows drawn over one another would
# merge into fewer, taller bands.
row() { echo $((76 + $1 * 33 + 16)); }
list_lines() { screenshot "$journey_work/list.png" "$main" && look bands "$journey_work/list.png" 30 80 150 236; }
listed_once() {
  local lines top height
  mapfile -t lines < <(list_lines)
  ((${#lines[@]} == 5)) || return 1
  for line in "${lines[@]}"; do
    read -r top height <<<"$line"
    ((height <= 32)) || return 1
  done
}
within 30 listed_once || fail "the list does not show the five items once each: $(list_lines | tr '\n' ' ')"

# "Casa" goes: its own sticky stays, loose, in its place.
activate "$main"
delete_project "$main" "$(row 0)" "$home_id"
within 10 listed_once || fail "after the delete the list does not show each item once: $(list_lines | tr '\n' ' ')"
holds_for 3 listed_once || fail "the list changed after the service answered: $(list_lines | tr '\n' ' ')"

app_restart
within 30 shows_main || fail "the main window did not show after the restart"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
within 30 listed_once || fail "after the restart the list does not show each item once: $(list_lines | tr '\n' ' ')"
[ "$(service_notes "it.filter(n => n.kind === 'board' && n.preview === 'Equipe').length")" = 2 ] ||
  fail "a board was made again: $(service notes)"
journey_end
