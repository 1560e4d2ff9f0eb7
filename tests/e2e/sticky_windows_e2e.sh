#!/usr/bin/env bash
# The real application against the stand-in, under a virtual display with its
# own D-Bus session and keyring: Ana signs in with three stickies of which two
# are open and sees two sticky windows at their stored places; a sticky made
# on another device appears as a window; one deleted there goes away; Ctrl+N
# makes a new sticky that takes typed text, shrinks into its undo pill when
# deleted, comes back with its page on undo and goes when the undo window of a
# second delete ends; quitting
# and starting again brings the same windows back at the same places.
#
#   sticky_windows_e2e.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: sticky_windows_e2e.sh BUILD_DIR}" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

if [ -z "${VX_E2E_INSIDE:-}" ]; then
  exec env VX_E2E_INSIDE=1 dbus-run-session -- xvfb-run -a -s "-screen 0 1440x900x24" "$0" "$@"
fi

work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
# A runtime directory of its own: the single-instance socket lives there.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
export VX_BUILD_DIR="$build" DEFAULT_BROWSER="$root/scripts/dev-browser" VX_DEV_SIGN_IN="ana@vellumix.localhost"

api="$(sed -n 's/.*"VellumixAPI": *"\([^"]*\)".*/\1/p' "$build/resources/bundle.json")"
port="${api##*:}"
ca="$build/dev-certs/ca.crt"
token="dev-token-ana"
service=""
app=""

cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$service" ] && kill "$service" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  xwininfo -root -tree >&2 || true
  exit 1
}

# Polls a condition for at most $1 seconds.
within() {
  local limit=$1
  shift
  for _ in $(seq 1 $((limit * 5))); do
    if "$@"; then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

call() {
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer $token" \
    -H "Content-Type: application/json" "$@"
}

new_sticky() { # id x y open
  call "$api/notes" -d "{\"id\":\"$1\",\"color\":\"yellow\",\"font\":\"sans\",\"fontSize\":15,\
\"translucent\":false,\"temporary\":false,\"compactTags\":false,\"hideDone\":false,\"title\":\"$1\",\
\"layout\":{\"noteId\":\"$1\",\"x\":$2,\"y\":$3,\"w\":300,\"h\":260,\"open\":$4,\"floating\":false,\
\"collapsed\":false,\"updatedAt\":1}}" >/dev/null
}

# The sticky windows on the display as "x+y" of their frames, sorted.
windows() {
  xwininfo -root -tree | sed -n 's/.*("vellumix" "Vellumix")  [0-9]*x[0-9]*+\([0-9]*\)+\([0-9]*\).*/\1+\2/p' | sort
}
has_windows() { [ "$(windows | tr '\n' ' ')" = "$1" ]; }

# A paper at (x, y) of 300 × 260, y up, shows as a window frame 16 pt to the
# left and 10 pt above its top edge, Qt's y counted down from 900.
frame() { echo "$(($1 - 16))+$((900 - ($2 + 260) - 10))"; }

start_app() {
  "$build/vellumix" >>"$work/app.log" 2>&1 &
  app=$!
}

quit_app() {
  kill -TERM "$app"
  within 20 bash -c "! kill -0 $app 2>/dev/null" || fail "the application did not quit"
  app=""
}

gnome-keyring-daemon --unlock --components=secrets <<<"e2e-keyring" >/dev/null
"$build/vellumix-localservice" --port "$port" --cert-dir "$build/dev-certs" --data "$work/service.json" \
  >"$work/service.log" 2>&1 &
service=$!
within 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || fail "the stand-in did not start"

a=$(cat /proc/sys/kernel/random/uuid)
b=$(cat /proc/sys/kernel/random/uuid)
c=$(cat /proc/sys/kernel/random/uuid)
new_sticky "$a" 100 150 true
new_sticky "$b" 500 300 true
new_sticky "$c" 800 100 false

start_app
"$root/scripts/dev-sign-in-keys" "$app" || fail "the sign-in window did not sign Ana in"
expected="$(printf '%s\n' "$(frame 100 150)" "$(frame 500 300)" | sort | tr '\n' ' ')"
within 60 has_windows "$expected" || fail "the two open stickies are not on screen at their places"

d=$(cat /proc/sys/kernel/random/uuid)
new_sticky "$d" 300 400 true
expected="$(printf '%s\n' "$(frame 100 150)" "$(frame 500 300)" "$(frame 300 400)" | sort | tr '\n' ' ')"
within 30 has_windows "$expected" || fail "a sticky made elsewhere did not appear"

call -X DELETE "$api/notes/$a" >/dev/null
expected="$(printf '%s\n' "$(frame 500 300)" "$(frame 300 400)" | sort | tr '\n' ' ')"
within 30 has_windows "$expected" || fail "a sticky deleted elsewhere did not go away"

# Ctrl+N in a sticky makes a new one, known to the service, whose page takes
# what is typed.
count() { windows | wc -l; }
sticky_window="$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("vellumix" "Vellumix")  [0-9]*x[0-9]*+.*/\1/p' | head -n 1)"
xdotool windowactivate --sync "$sticky_window" 2>/dev/null || xdotool windowfocus --sync "$sticky_window"
xdotool key --clearmodifiers ctrl+n
within 30 bash -c '[ "$(xwininfo -root -tree | grep -c "(\"vellumix\" \"Vellumix\")  [0-9]*x[0-9]*+")" -ge 3 ]' ||
  fail "Ctrl+N made no sticky window"
# b, c and d, and the new one.
stickies() { [ "$(call "$api/notes" | grep -o '"noteId":"[^"]*"' | sort -u | wc -l)" -ge 4 ]; }
within 20 stickies || fail "the new sticky did not reach the service"
sleep 5
xdotool type --delay 50 "Lista de compras"
# The page's text becomes the note's preview, which titles its window.
within 40 bash -c 'xwininfo -root -tree | grep -q "\"Lista de compras\": (\"vellumix\""' ||
  fail "the text typed in the new sticky did not reach its note"

# Deleting it shrinks it into its undo pill; Ctrl+Z there brings it back where
# it was, with its page, which goes on taking what is typed.
titled() { # the frame of the sticky window titled $1, as WxH+X+Y
  xwininfo -root -tree | sed -n "s/.*\"$1\": (\"vellumix\" \"Vellumix\")  \([0-9]*x[0-9]*+[0-9]*+[0-9]*\).*/\1/p" | head -n 1
}
before="$(titled "Lista de compras")"
[ -n "$before" ] || fail "no window titled with the typed text"
is_pill() { titled "Lista de compras" | grep -q '^252x74+'; }
is_back() { [ "$(titled "Lista de compras")" = "$before" ]; }
xdotool key --clearmodifiers ctrl+shift+BackSpace
within 20 is_pill || fail "the deleted sticky did not shrink into its undo pill"
xdotool key --clearmodifiers ctrl+z
within 20 is_back || fail "undoing the delete did not bring the sticky back where it was"
sleep 2
xdotool type --delay 50 " e leite"
within 40 bash -c 'xwininfo -root -tree | grep -q "\"Lista de compras e leite\": (\"vellumix\""' ||
  fail "the sticky came back without its page"

# Deleted again and left alone, its pill goes when the undo window ends.
is_pill_again() { titled "Lista de compras e leite" | grep -q '^252x74+'; }
is_gone() { [ -z "$(titled "Lista de compras e leite")" ]; }
xdotool key --clearmodifiers ctrl+shift+BackSpace
within 20 is_pill_again || fail "the sticky deleted again did not become the pill"
within 20 is_gone || fail "the pill stayed after the undo window"
expected="$(windows | tr '\n' ' ')"

quit_app
start_app
within 60 has_windows "$expected" || fail "after a restart the windows are not the same"
quit_app
echo "ok"
