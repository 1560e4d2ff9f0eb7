#!/usr/bin/env bash
# Ana hands a sticky's open tasks to her assistant's executor: the sticky's
# menu opens "Mandar para o Claude…", which shows the executor connected and
# the request waiting on this sticky; Return sends to the executor of her
# project "site", so the sticky moves into that project and its open tasks get
# the assistant as assignee. Opened again, the popover lists them under
# "Com o Claude".
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
ana="$(service me | json it.id)"
note=$(new_id)
new_sticky "$note" 200 300 true "Plano"
admin -X PUT -d "{\"preview\":\"Plano\\n[ ] Escrever testes\\n[ ] Revisar texto\\n[x] Publicado\"}" \
  "notes/$note/content" || fail "the stand-in did not take the sticky's tasks"
project="$(service -d '{"name":"Site"}' projects | json it.id)"
[ -n "$project" ] || fail "the project was not made"
admin -X PUT -d "{\"userId\":\"$ana\",\"online\":true,\"projects\":[{\"name\":\"site\",\"folderId\":\"$project\",\
\"path\":\"/src/site\"}],\"sessions\":[],\"mcp\":[]}" agent || fail "the stand-in did not take the executor"
admin -d "{\"userId\":\"$ana\",\"kind\":\"command\",\"noteId\":\"$note\",\"text\":\"make deploy\"}" approvals >/dev/null \
  || fail "the stand-in did not take the request"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Plano" || fail "the sticky is not on screen"
sticky="$(window_id "Plano")"
within 30 window_settled "$sticky" || fail "the sticky never settled"

# The popover: the pop-up beside the sticky that is 380 wide.
popover() {
  local line
  app_windows | while read -r line; do
    set -- $line
    if [ "${2%%x*}" = 380 ] && xwininfo -id "$1" 2>/dev/null | grep -q "Override Redirect State: yes"; then
      echo "$1"
      return 0
    fi
  done | sed -n 1p | grep .
}
open_popover() {
  activate "$sticky"
  open_sticky_menu "$sticky"
  within 10 open_menu >/dev/null || fail "the sticky's menu did not open"
  local menu rows n top height
  menu="$(open_menu)"
  mapfile -t rows < <(menu_rows "$menu")
  n=${#rows[@]}
  # From the bottom: Apagar sticky, Fechar sticky, Abrir na janela principal,
  # Mandar para o Claude…
  [ "${rows[n - 4]##* }" = enabled ] || fail "\"Mandar para o Claude…\" is disabled (${rows[*]})"
  read -r top height _ <<<"${rows[n - 4]}"
  click_in "$menu" 40 $((top + height / 2))
  within 10 popover >/dev/null || fail "the popover did not open"
}
# The executor's state reads "Conectado" in the success green.
connected() { shows_color "$(popover)" 1E7A3C >/dev/null; }

open_popover
within 20 connected || fail "the popover does not show the executor connected"
screenshot "$journey_work/send-to-claude.png" "$(popover)"

keys Return
closed() { ! popover >/dev/null; }
within 10 closed || fail "the popover stayed open after sending"

assigned() {
  [ "$(service tasks | json "it.tasks.filter(t => t.noteId === '$note' && (t.assignees ?? []).some(a => a.id === 'agent:$ana')).length")" = 2 ]
}
within 30 assigned || fail "the open tasks did not reach the assistant: $(service tasks)"
[ "$(service tasks | json "it.tasks.filter(t => t.noteId === '$note' && t.state === 'done' && (t.assignees ?? []).length > 0).length")" = 0 ] \
  || fail "a done task was handed over"
moved() { [ "$(note_field "$note" folderId)" = "$project" ]; }
within 20 moved || fail "the sticky did not move into the executor's project"

# Opened again: the tasks are with Claude, and nothing is left to send.
open_popover
within 20 connected || fail "the popover does not show the executor connected again"
taller() { local size; size="$(geometry_of "$(popover)")"; size="${size%%+*}"; ((${size#*x} > 480)); }
within 10 taller || fail "the popover does not list the tasks with Claude ($(geometry_of "$(popover)"))"
screenshot "$journey_work/send-to-claude-delegated.png" "$(popover)"
keys Escape
within 10 closed || fail "Escape did not close the popover"
