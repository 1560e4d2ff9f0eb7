#!/usr/bin/env bash
# Bruno writes markup as the first line of a sticky Ana shares with him: an
# image from an address of his choosing. Ana collapses the sticky into its
# bar: her application fetches nothing from that address, and the bar shows
# what Bruno wrote as text.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

# A web server on loopback that writes down every request it gets.
cat >"$journey_work/listener.py" <<'PY'
import http.server, sys
class Note(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[1], "a") as seen:
            seen.write(self.path + "\n")
        self.send_response(404)
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Note)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
: >"$journey_work/requests"
journey_spawn listener python3 "$journey_work/listener.py" "$journey_work/requests"
listening() { grep -qE '^[0-9]+$' "$journey_work/listener.log"; }
within 10 listening || fail "the loopback listener did not start"
listener_port="$(sed -n 1p "$journey_work/listener.log")"
requested() { [ -s "$journey_work/requests" ]; }
nothing_requested() { ! requested; }

token="$(journey_token ana@vellumix.localhost)"
bruno_token="$(journey_token bruno@vellumix.localhost)"
as_bruno() {
  local args=("$@") n=$(($# - 1))
  args[n]="$api/${args[n]}"
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer $bruno_token" \
    -H "Content-Type: application/json" "${args[@]}"
}
note=$(new_id)
new_sticky "$note" 200 300 true "Plano da viagem"
service -d '{"email":"bruno@vellumix.localhost"}' "notes/$note/members" >/dev/null || fail "the invitation failed"
as_bruno -X POST "invites/note/$note/accept" >/dev/null || fail "Bruno could not accept"
# Ana's own collapsed sticky whose first line differs from Bruno's in its
# first letters only: drawn as text, the two bars differ there; drawn as
# markup, both are one empty image.
bruno_line="<img src=http://127.0.0.1:$listener_port/bruno.png>"
control_line="<IMG src=http://127.0.0.1:$listener_port/bruno.png>"
new_sticky "$(new_id)" 700 300 true "$control_line" '"collapsed":true'
xdotool mousemove 1400 880

app_sign_in ana@vellumix.localhost
within 60 shows_window "Plano da viagem" || fail "the shared sticky is not on screen"
within 60 shows_window "$control_line" || fail "Ana's collapsed sticky is not on screen"

# Bruno rewrites the first line while Ana has the sticky open.
as_bruno -X PUT -d "{\"title\":$(json_string "$bruno_line")}" "notes/$note/title" >/dev/null ||
  fail "Bruno could not write the first line"
within 30 shows_window "$bruno_line" || fail "Bruno's first line did not reach Ana's sticky ($(app_windows))"
sticky="$(window_id "$bruno_line")"
within 20 window_settled "$sticky" || fail "the sticky never settled"
activate "$sticky"
keys ctrl+m
bar_height() { geometry_of "$sticky" | sed 's/^[0-9]*x\([0-9]*\).*/\1/'; }
collapsed() { [ "$(bar_height)" -lt 100 ]; }
within 20 collapsed || fail "the sticky did not collapse into its bar ($(geometry_of "$sticky"))"
within 20 window_settled "$sticky" || fail "the bar never settled"
control="$(window_id "$control_line")"
within 20 window_settled "$control" || fail "the other bar never settled"

# Nothing was fetched from Bruno's address, while both bars are drawn.
holds_for 3 nothing_requested || fail "the application fetched Bruno's address: $(cat "$journey_work/requests")"

xdotool mousemove 1400 880
picture_settled() {
  screenshot "$journey_work/$1-a.png" "$2" && sleep 0.3 && screenshot "$journey_work/$1-b.png" "$2" &&
    [ "$(look differ "$journey_work/$1-a.png" "$journey_work/$1-b.png")" = 0 ]
}
within 20 picture_settled bruno "$sticky" || fail "Bruno's bar never stopped changing"
within 20 picture_settled control "$control" || fail "the other bar never stopped changing"
[ "$(geometry_of "$sticky" | cut -d+ -f1)" = "$(geometry_of "$control" | cut -d+ -f1)" ] ||
  fail "the two bars differ in size: $(geometry_of "$sticky") $(geometry_of "$control")"
keep="$build/journeys/pictures"
mkdir -p "$keep"
cp "$journey_work/bruno-a.png" "$keep/collapsed-bar-markup.png"
differing="$(look differ "$journey_work/bruno-a.png" "$journey_work/control-a.png")"
[ "$differing" -gt 20 ] || fail "the bar does not show Bruno's text: it reads like markup ($differing pixels differ)"
requested && fail "the application fetched Bruno's address: $(cat "$journey_work/requests")"
true
