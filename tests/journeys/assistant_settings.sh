#!/usr/bin/env bash
# Ana uses the status icon's Tolvar > IA menu: she picks "Alto" as Claude
# Code's effort, which the service stores, and opens "Ajustes do Tolvar…".
# There she activates the executor on this computer: its key goes into
# ~/.config/tolvar/env, its systemd unit is restarted, and once the executor
# reports online the window shows it connected (the green dot).
JOURNEY_TRAY=1
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

token="$(journey_token ana@vellumix.localhost)"
note=$(new_id)
new_sticky "$note" 200 200 true "Executor"
ana="$(service me | json it.id)"

# This computer's executor: its unit is installed, and systemctl records
# what it is asked to do.
mkdir -p "$journey_work/bin" "$XDG_CONFIG_HOME/systemd/user"
printf '#!/bin/sh\necho "$@" >> "%s"\n' "$journey_work/systemctl.calls" >"$journey_work/bin/systemctl"
chmod +x "$journey_work/bin/systemctl"
: >"$XDG_CONFIG_HOME/systemd/user/dev.tarno.tolvar.agent.service"
export PATH="$journey_work/bin:$PATH"

app_sign_in ana@vellumix.localhost
within 60 shows_window "Executor" || fail "the sticky is not on screen"
within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
icon="$(tray_icon)"

# ia_menu KEYS...: opens the status menu, walks by keyboard into the IA menu
# of its "Tolvar" submenu (the row before the last) and presses KEYS there.
ia_menu() {
  click_in "$icon" 5 5 3
  within 5 open_menu >/dev/null || fail "the status menu did not open"
  keys Up Up Right
  keys Down Right
  keys "$@"
}

ia_menu Down Down Right Down Down Return
effort_high() { [ "$(service me/ai-prefs | json it.claudeEffort)" = high ]; }
within 20 effort_high || fail "the effort did not reach the service: $(service me/ai-prefs)"
[ "$(service me/ai-prefs | json it.claudeModel)" = claude-sonnet-5-5 ] || fail "other choices changed"

title="Ajustes do Tolvar"
ia_menu Down Down Down Down Return
within 20 shows_window "$title" || fail "the settings window did not open: $(app_windows)"
window="$(window_id "$title")"
size="$(window_geometry "$title")"
size="${size%%+*}"
[ "$size" = 520x560 ] || fail "the window is $size"
screenshot "$journey_work/settings.png" "$window"

# The executor comes online three seconds after it is restarted.
admin -X PUT -d "{\"userId\":\"$ana\",\"online\":true,\"projects\":[{\"name\":\"site\"}],\"sessions\":[],\"mcp\":[{\"name\":\"files\",\"type\":\"stdio\"}],\"version\":\"0.9.1\",\"onlineAfterMs\":3000}" agent ||
  fail "the stand-in did not take the executor"

# "Ativar o Tolvar neste computador", the one ink button.
ink_button() { shows_color "$window" 0A0A0B; }
within 20 ink_button >/dev/null || fail "no activation button"
read -r x y w h < <(ink_button)
activate "$window"
click_in "$window" $((x + w / 2)) $((y + h / 2))

restarted() { grep -qx -- "--user restart dev.tarno.tolvar.agent.service" "$journey_work/systemctl.calls" 2>/dev/null; }
within 20 restarted || fail "the executor's unit was not restarted"
env_file="$HOME/.config/tolvar/env"
grep -q '^TOLVAR_AGENT_KEY=vxa_' "$env_file" || fail "no key in $env_file"
[ "$(stat -c %a "$env_file")" = 600 ] || fail "$env_file is readable by others"
connected() { shows_color "$window" 1E7A3C >/dev/null; }
within 30 connected || fail "the window does not show the executor connected"
screenshot "$journey_work/connected.png" "$window"
