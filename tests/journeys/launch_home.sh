#!/usr/bin/env bash
# Ana works with three stickies open and her team's board "Equipe" in the
# main window. She starts the application again while the service answers
# nothing: her stickies and the main window on "Equipe" come back all the
# same. Once the service answers again, the board's page is online with it.
JOURNEY_TRAY=1
JOURNEY_KEEP_HOME=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
for i in 1 2 3; do
  new_sticky "$(new_id)" $((100 + i * 320)) 400 true "Volta $i"
done
stickies() { xdotool search --onlyvisible --name '^Volta [0-9]$' 2>/dev/null | wc -l; }
all_stickies() { [ "$(stickies)" -ge 3 ]; }

app_sign_in ana@vellumix.localhost
within 60 all_stickies || fail "the stickies did not open after the sign-in"
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
if ! within 5 main_named "Equipe"; then
  click_in "$(tray_icon)" 5 5
  within 30 main_named "Equipe" || fail "the main window does not show the team's board: $(main_window)"
fi
app_quit

service="$(pgrep -f -- "--data $journey_work/service/data.json" | head -n 1)"
[ -n "$service" ] || fail "the stand-in is not running"
kill -STOP "$service"
lines=$(wc -l <"$journey_work/app.log")
app_start
within 60 all_stickies || { kill -CONT "$service"; fail "the stickies did not come back while the service was silent"; }
within 30 main_named "Equipe" ||
  { kill -CONT "$service"; fail "the home did not come back while the service was silent: $(main_window)"; }
app_logged "account loaded" "$lines" && { kill -CONT "$service"; fail "the account loaded from a silent service"; }
kill -CONT "$service"

main="$(main_window | cut -d' ' -f1)"
# The page's status light turns green once its socket is with the service.
online() { shows_color "$main" 30D158 >/dev/null; }
within 60 online || fail "the board's page never came online"
within 10 all_stickies || fail "a sticky went away as the board came"
