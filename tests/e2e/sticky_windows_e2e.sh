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
# The journeys' runner: its own display (with a window manager), session,
# keyring, folders and stand-in on a free port, all stopped by pid at the end.
source "$(dirname "${BASH_SOURCE[0]}")/../journeys/journey.sh"
journey_begin "$@"
export VX_DEV_SIGN_IN="ana@vellumix.localhost"
token="$(journey_token "$VX_DEV_SIGN_IN")"

call() {
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer $token" \
    -H "Content-Type: application/json" "$@"
}

# The sticky windows on the display as "x+y" of their frames, sorted.
# The stickies' windows (the main window, shown as the home after the
# account loads, is not one of them).
windows() {
  app_windows | awk '$2 !~ /^1x1\+/ && $2 !~ /^1280x800\+/ { sub(/^[0-9]+x[0-9]+\+/, "", $2); print $2 }' | sort
}
has_windows() { [ "$(windows | tr '\n' ' ')" = "$1" ]; }

# A paper at (x, y) of 300 × 260, y up, shows as a window frame 16 pt to the
# left and 10 pt above its top edge, Qt's y counted down from 900.
frame() { echo "$(($1 - 16))+$((900 - ($2 + 260) - 10))"; }

start_app() { app_start; }
quit_app() { app_quit; }

a=$(cat /proc/sys/kernel/random/uuid)
b=$(cat /proc/sys/kernel/random/uuid)
c=$(cat /proc/sys/kernel/random/uuid)
new_sticky "$a" 100 150 true
new_sticky "$b" 500 300 true
new_sticky "$c" 800 100 false

app_sign_in "$VX_DEV_SIGN_IN"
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
sticky_window="$(app_windows | sed -n 1p | cut -d' ' -f1)"
activate "$sticky_window"
xdotool key --clearmodifiers ctrl+n
three_or_more() { [ "$(count)" -ge 3 ]; }
within 30 three_or_more || fail "Ctrl+N made no sticky window"
# b, c and d, and the new one.
stickies() { [ "$(call "$api/notes" | grep -o '"noteId":"[^"]*"' | sort -u | wc -l)" -ge 4 ]; }
within 20 stickies || fail "the new sticky did not reach the service"
sleep 5
xdotool type --delay 50 "Lista de compras"
# The page's text becomes the note's preview, which titles its window.
within 40 shows_window "Lista de compras" ||
  fail "the text typed in the new sticky did not reach its note"

# Deleting it shrinks it into its undo pill; Ctrl+Z there brings it back where
# it was, with its page, which goes on taking what is typed.
titled() { window_geometry "$1"; } # the frame of the sticky window titled $1, as WxH+X+Y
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
within 40 shows_window "Lista de compras e leite" ||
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
