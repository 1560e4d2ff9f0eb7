#!/usr/bin/env bash
# Ana works in her project "Obra" in the main window, shows all the projects
# with the sidebar's "Todos os projetos" and deletes the project "Casa" from
# its row's menu: the rows left are listed one under the other, each once,
# with no gap and none drawn over another.
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
project_id="$(service -d '{"name":"Obra"}' projects | json it.id)"
[ -n "$project_id" ] || fail "the project was not made"
inside=$(new_id)
new_sticky "$inside" 200 200 false "Lista da obra"
service -X PUT -d "{\"projectId\":\"$project_id\"}" "notes/$inside/project" >/dev/null
home_id="$(service -d '{"name":"Casa"}' projects | json it.id)"
[ -n "$home_id" ] || fail "the project was not made"
new_sticky "$(new_id)" 600 200 false "Solto"

app_sign_in ana@vellumix.localhost
within 30 shows_main || fail "the main window did not show as the home"
main="$(main_window | cut -d' ' -f1)"
within 10 window_settled "$main" || fail "the main window never settled"
activate "$main"

# The sidebar's rows, 32 px high and 1 px apart from y 76 (under the scope
# toggle, 26 px and 4 px more, when it shows): Casa, Obra, Equipe, Solto.
row() { echo $((76 + ${2:-0} + $1 * 33 + 16)); }
click_in "$main" 120 "$(row 1)"
within 20 main_named "Obra" || fail "the project did not open in the tab: $(main_window)"
# The project alone, under "Todos os projetos", which shows them all again.
click_in "$main" 80 $((76 + 13))
# The lines of text the list shows, each "top height".
list_lines() { screenshot "$journey_work/list.png" "$main" && look bands "$journey_work/list.png" 30 106 150 300; }
four_rows() { [ "$(list_lines | wc -l)" = 4 ]; }
within 10 four_rows || fail "\"Todos os projetos\" did not list the four items: $(list_lines | tr '\n' ' ')"

delete_project "$main" "$(row 0 30)" "$home_id"
# Under the row of "Obra" (the tab's, highlighted): "Casa", its own sticky
# now loose, then "Equipe" and "Solto", one line each, 33 px apart.
below_obra() { screenshot "$journey_work/list.png" "$main" && look bands "$journey_work/list.png" 30 140 150 260; }
evenly() {
  local lines previous="" top _
  mapfile -t lines < <(below_obra)
  ((${#lines[@]} == 3)) || return 1
  for line in "${lines[@]}"; do
    read -r top _ <<<"$line"
    if [ -n "$previous" ] && ((top - previous < 25 || top - previous > 40)); then
      return 1
    fi
    previous=$top
  done
}
within 10 evenly || fail "the rows left are not listed one under the other: $(below_obra | tr '\n' ' ')"
holds_for 2 evenly || fail "the rows moved apart: $(below_obra | tr '\n' ' ')"
journey_end
