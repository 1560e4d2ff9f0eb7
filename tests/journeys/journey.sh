# The journeys' runner, sourced by every journey script (see README.md).
#
# `journey_begin BUILD_DIR` gives the journey a world of its own: a virtual
# display on a free number with Openbox as its window manager, a private
# D-Bus session with an unlocked keyring, its own HOME and XDG folders, the
# stand-in service on a free port (with its test controls) and a copy of the
# application's bundle that points at it. Everything it starts is a process
# group it knows by pid; all of them are stopped when the journey ends, fails
# or runs out of time (JOURNEY_LIMIT seconds, 90 unless set before), and the
# journey fails when anything it started is still running after that.
#
# VX_TEST_SLOWDOWN (1 unless set; 2.5 allowed) stretches every bound of a
# journey for a slow or busy machine: the waits of `within` and the journey's
# LIMIT, as it stretches the ui tests' waits.
#
# Journeys then act as a person would (xdotool) and check what a person sees:
# windows and their geometry, the service's state over REST, screenshots.

# No pipefail: a reader that stops early ("grep -q", "sed 1q") must not turn
# a pipeline that found what it looked for into a failure.
set -eu
# A command that fails outside a check ends the journey as a failure that
# says which one, with what it leaves kept like any other failure.
set -E
trap '[ -n "$journey_ending" ] || ((BASH_SUBSHELL > 0)) || fail "a step failed at line $LINENO: $BASH_COMMAND"' ERR

journey_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
journey_name="$(basename "${0%.sh}")"
journey_pids=()
journey_work=""
# The application's pid once it runs: set from the start, so that a journey
# failing before its world is up still ends by stopping what it started.
app=""
journey_ending=""
journey_left=()

# Screen size of the virtual display.
readonly journey_screen_w=1440 journey_screen_h=900

# ---------------------------------------------------------------- processes

# journey_spawn NAME COMMAND...: starts COMMAND in the background as a process
# group of its own (so whatever it starts in turn stops with it), input from
# the file in $spawn_input (else none), output to $journey_work/NAME.log; its
# pid is in $spawned.
journey_spawn() {
  local name=$1
  shift
  setsid "$@" <"${spawn_input:-/dev/null}" >>"$journey_work/$name.log" 2>&1 &
  spawned=$!
  journey_pids+=("$spawned")
}

# journey_owns PID: process PID is one this journey started (it carries the
# journey's mark). Once a process has ended its pid is free, and on a busy
# machine the next process to take it may be another journey's (its
# application, its display): such a pid is no longer ours to signal or wait
# for. Bash alone reads the mark, as journey_leftovers does.
journey_owns() {
  local entry
  {
    while IFS= read -r -d '' entry; do
      [ "$entry" != "JOURNEY_RUN=$journey_work" ] || return 0
    done
  } 2>/dev/null <"/proc/$1/environ" || true
  return 1
}

# journey_group_left PID: what is left of the process group PID led once its
# leader has ended (a pid stays taken while a group of that number has
# members, so those are still ours).
journey_group_left() { ! kill -0 "$1" 2>/dev/null && kill -0 -- "-$1" 2>/dev/null; }

# journey_stop_one SIGNAL PID: the signal to the group PID leads, or to what
# is left of it; nothing when the pid is now another's.
journey_stop_one() {
  if journey_owns "$2"; then
    kill "-$1" -- "-$2" 2>/dev/null || kill "-$1" "$2" 2>/dev/null || true
  elif journey_group_left "$2"; then
    kill "-$1" -- "-$2" 2>/dev/null || true
  fi
}

# Stops process groups (by the pids that lead them): TERM to all of them,
# then KILL to what is left after a bound. A pid whose process has ended and
# been taken by another is left alone.
journey_stop() {
  local pid alive
  for pid in "$@"; do
    journey_stop_one TERM "$pid"
  done
  for _ in $(seq 1 50); do
    alive=""
    for pid in "$@"; do
      if journey_owns "$pid" || journey_group_left "$pid"; then
        alive=1
        break
      fi
    done
    [ -n "$alive" ] || break
    sleep 0.1
  done
  for pid in "$@"; do
    journey_stop_one KILL "$pid"
    wait "$pid" 2>/dev/null || true
  done
}

# The processes that carry this journey's mark in their environment (every
# process it started, and whatever those started in turn, also outside their
# process groups), other than the journey's own shell, into `journey_left`.
# Bash alone reads them: no process of the search carries the mark.
journey_leftovers() {
  journey_left=()
  local dir entry stat
  for dir in /proc/[0-9]*; do
    [ "${dir#/proc/}" != "$$" ] && [ "${dir#/proc/}" != "$BASHPID" ] || continue
    # A process that has ended but is not reaped yet (a job just stopped,
    # its parent still going) runs nothing.
    stat=""
    read -r stat 2>/dev/null <"$dir/stat" || true
    stat="${stat##*) }"
    [ "${stat%% *}" != Z ] || continue
    {
      while IFS= read -r -d '' entry; do
        if [ "$entry" = "JOURNEY_RUN=$journey_work" ]; then
          journey_left+=("${dir#/proc/}")
          break
        fi
      done
    } 2>/dev/null <"$dir/environ" || true
  done
}

journey_end() {
  local status=$?
  [ -n "$journey_ending" ] && return
  journey_ending=1
  trap - EXIT TERM INT
  # A journey that went well ends as a person ends their day: the
  # application quits on its own signal, and cleanly.
  if ((status == 0)) && app_running; then
    app_ask_to_quit
    if [ -n "$quit_problem" ]; then
      (fail "the application $quit_problem") || true
      status=1
    fi
  fi
  # The application first, so that it never sees its display or service go.
  if [ -n "$app" ]; then
    journey_stop "$app"
  fi
  # What a journey ran in the background of its own, then every group.
  local jobs
  jobs="$(jobs -p)"
  # shellcheck disable=SC2086
  [ -z "$jobs" ] || kill -TERM $jobs 2>/dev/null || true
  ((${#journey_pids[@]} == 0)) || journey_stop "${journey_pids[@]}"
  # Nothing the journey started outlives it. What was just signalled gets a
  # moment to end (a job's own `sleep` is reaped after the job has gone).
  if [ -n "$journey_work" ]; then
    local try
    for try in $(seq 1 30); do
      journey_leftovers
      ((${#journey_left[@]} > 0)) || break
      sleep 0.1
    done
    if ((${#journey_left[@]} > 0)); then
      echo "FAIL ($journey_name): still running after the journey, now stopped:" >&2
      ps -o pid=,pgid=,args= -p "$(IFS=,; echo "${journey_left[*]}")" >&2 || true
      kill -KILL "${journey_left[@]}" 2>/dev/null || true
      status=1
    fi
    rm -rf "$journey_work"
  fi
  exit "$status"
}

# Polls COMMAND... for $1 seconds and fails as soon as it stops holding: for
# what must not happen (nothing appears, nothing is made).
holds_for() {
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do
    "$@" || return 1
    sleep 0.1
  done
}

# Polls COMMAND... every 0.1 s until it succeeds, for at most $1 seconds
# (stretched by VX_TEST_SLOWDOWN).
within() {
  local limit
  limit="$(journey_slower "$1")"
  shift
  local deadline=$((SECONDS + limit))
  while :; do
    if "$@"; then
      return 0
    fi
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# journey_slower SECONDS: SECONDS stretched by VX_TEST_SLOWDOWN (a factor of
# at least 1, with up to two decimals), rounded up to whole seconds.
journey_slower() {
  local factor=${VX_TEST_SLOWDOWN:-1} whole part
  [[ "$factor" =~ ^([0-9]+)(\.([0-9]{1,2}))?$ ]] || factor=1
  whole=${factor%%.*} part=0
  [ "$whole" = "$factor" ] || part=${factor#*.}
  [ ${#part} = 2 ] || part=${part}0
  local hundredths=$((10#$whole * 100 + 10#$part))
  ((hundredths >= 100)) || hundredths=100
  echo $((($1 * hundredths + 99) / 100))
}

# fail MESSAGE: ends the journey, keeping what helps to see why under
# BUILD/journeys/failed/NAME/ (logs, the window tree, a screenshot).
fail() {
  echo "FAIL ($journey_name): $*" >&2
  local keep="$build/journeys/failed/$journey_name"
  rm -rf "$keep"
  mkdir -p "$keep"
  cp "$journey_work"/*.log "$keep/" 2>/dev/null || true
  xwininfo -root -tree >"$keep/windows.txt" 2>&1 || true
  screenshot "$keep/screen.png" 2>/dev/null || true
  echo "kept in $keep:" >&2
  tail -n 30 "$journey_work/app.log" >&2 2>/dev/null || true
  exit 1
}

# Where the journey is, for a journey stopped from outside: each function
# under way, innermost first, with the line that called it.
journey_where() {
  local i where=""
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    where+="${where:+ < }${FUNCNAME[i]} (${BASH_SOURCE[i + 1]##*/}:${BASH_LINENO[i]})"
  done
  echo "in ${where:-the journey script itself}"
}

# ---------------------------------------------------------------- the world

journey_begin() {
  build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
  journey_limit="$(journey_slower "${JOURNEY_LIMIT:-90}")"
  trap journey_end EXIT
  trap 'fail "stopped: over the limit of ${journey_limit}s, or interrupted, $(journey_where)"' TERM INT

  # The bundle beside a hard link of the executable (the application finds
  # its resources beside itself), so its service address can be our port.
  mkdir -p "$build/journeys"
  journey_work="$(mktemp -d "$build/journeys/$journey_name.XXXXXX")"
  local w=$journey_work
  mkdir -p "$w/home" "$w/data" "$w/cache" "$w/config" "$w/bundle/resources" "$w/service"
  mkdir -m 700 "$w/runtime"
  # The journey's mark, which everything it starts inherits: what still
  # carries it once the journey is over was left running.
  export JOURNEY_RUN="$w"
  journey_sentinel

  # Our own bound, shorter than CTest's, so that everything is stopped here:
  # TERM to the journey, and to whatever it waits for in the foreground (which
  # would hold its trap back); the process groups it spawned it stops itself.
  journey_spawn watchdog bash -c '
    tree() { local child; for child in $(ps -o pid= --ppid "$1"); do tree "$child"; done; echo "$1"; }
    sleep "$1"
    kill -TERM "$2"
    for child in $(ps -o pid= --ppid "$2"); do
      [ "$(ps -o pgid= -p "$child" | tr -d " ")" = "$child" ] || kill -TERM $(tree "$child") 2>/dev/null
    done' watchdog "$journey_limit" "$$"

  export HOME="$w/home" XDG_DATA_HOME="$w/data" XDG_CACHE_HOME="$w/cache" XDG_CONFIG_HOME="$w/config"
  export XDG_RUNTIME_DIR="$w/runtime"
  unset WAYLAND_DISPLAY SESSION_MANAGER DESKTOP_SESSION XDG_CURRENT_DESKTOP
  # Portuguese for the application (LANGUAGE), UTF-8 for the tools reading
  # window names.
  export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 LC_ALL=C.UTF-8 LANGUAGE=pt_BR

  # The display, on a number the server itself finds free (it tries one
  # number after the other until it can listen on one, and says which once
  # it is ready; its log shows the numbers others had, "server already
  # running"). Never reset: a server that resets as its last client leaves
  # turns away whoever connects at that moment (the window manager, as a
  # check of the display leaves).
  journey_spawn xvfb Xvfb -displayfd 3 -screen 0 "${journey_screen_w}x${journey_screen_h}x24" -nolisten tcp -noreset 3>"$w/display"
  journey_xvfb=$spawned
  within 30 journey_display_ready || fail "the virtual display did not start: $(tail -n 3 "$w/xvfb.log" 2>/dev/null)"
  export DISPLAY=":$(cat "$w/display")"

  journey_spawn dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$w/runtime/bus" --print-address=3 3>"$w/bus"
  within 10 test -s "$w/bus" || fail "the D-Bus session did not start"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$w/runtime/bus"

  # A login keyring under HOME, unlocked; the sign-in keeps its token there.
  (umask 077 && echo "journey-keyring" >"$w/keyring-password")
  spawn_input="$w/keyring-password" journey_spawn keyring gnome-keyring-daemon --foreground --unlock --components=secrets
  within 10 journey_bus_has org.freedesktop.secrets || fail "the keyring did not start"

  journey_spawn openbox openbox --sm-disable
  within 10 journey_wm_running || fail "the window manager did not start ($(journey_display_state))"

  # Each bell the display rings is a line in bells.log.
  printf 'Bell() shell "echo bell >>%s/bells"\n' "$w" >"$w/xkbevd.cf"
  journey_spawn xkbevd xkbevd -cfg "$w/xkbevd.cf"
  touch "$w/bells"

  # A system tray (XEmbed), for the journeys that use the status icon.
  if [ -n "${JOURNEY_TRAY:-}" ]; then
    journey_spawn trayer trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
      --SetDockType true --expand false
    within 10 journey_tray_running || fail "the system tray did not start"
  fi

  # The stand-in, with its test controls, on a free port.
  journey_spawn service "$build/vellumix-localservice" --port 0 --admin --cert-dir "$build/dev-certs" \
    --data "$w/service/data.json"
  within 20 grep -q "listening on https://127.0.0.1:" "$w/service.log" || fail "the stand-in did not start"
  port="$(sed -n 's|.*listening on https://127.0.0.1:\([0-9]*\).*|\1|p' "$w/service.log" | sed -n 1p)"
  api="https://localhost:$port"
  ca="$build/dev-certs/ca.crt"

  ln "$build/vellumix" "$w/bundle/vellumix" 2>/dev/null || cp "$build/vellumix" "$w/bundle/vellumix"
  local entry
  for entry in "$build/resources"/*; do
    [ "$(basename "$entry")" = bundle.json ] || ln -s "$entry" "$w/bundle/resources/"
  done
  sed "s|\"VellumixAPI\": *\"[^\"]*\"|\"VellumixAPI\": \"$api\"|" "$build/resources/bundle.json" \
    >"$w/bundle/resources/bundle.json"

  # The development sign-in: the browser's part is played by dev-browser.
  export VX_BUILD_DIR="$build" DEFAULT_BROWSER="$journey_root/scripts/dev-browser"
  app=""
}

# The display server has written its number, a whole line.
journey_display_ready() { [ -s "$journey_work/display" ] && [ -z "$(tail -c 1 "$journey_work/display")" ]; }

# A watcher outside the journey's process tree (so that nothing which stops
# the journey's tree stops it): should the journey's shell end without its
# own ending (killed outright), it stops whatever still carries the
# journey's mark and says so in BUILD/journeys/leftovers.log.
journey_sentinel() {
  (
    env -u JOURNEY_RUN setsid bash -c '
      while kill -0 "$1" 2>/dev/null; do sleep 1; done
      [ -d "$2" ] || exit 0
      left=()
      for dir in /proc/[0-9]*; do
        if tr "\0" "\n" 2>/dev/null <"$dir/environ" | grep -qxF "JOURNEY_RUN=$2"; then
          left+=("${dir#/proc/}")
        fi
      done
      if ((${#left[@]} > 0)); then
        {
          echo "$(date -u +%FT%TZ) $3 ended without stopping what it started; stopped now:"
          ps -o pid=,pgid=,args= -p "$(IFS=,; echo "${left[*]}")"
        } >>"$4" 2>&1
        kill -KILL "${left[@]}" 2>/dev/null
      fi
      rm -rf "$2"' sentinel "$$" "$journey_work" "$journey_name" "$build/journeys/leftovers.log" \
      </dev/null >/dev/null 2>&1 &
  )
}

journey_bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}

journey_tray_running() {
  xprop -root _NET_SUPPORTED >/dev/null 2>&1 &&
    xdotool search --classname "^trayer$" >/dev/null 2>&1
}

# The application's icon in the system tray (with JOURNEY_TRAY set): its
# window, icon-sized, embedded in the tray.
tray_icon() {
  app_windows | awk '{ split($2, size, /[x+]/) } size[1] <= 48 && size[2] <= 48 { print $1 }' | sed -n 1p | grep .
}

# Whether this journey's display server is still the one answering on its
# display, for a failure that may come from the display going away.
journey_display_state() {
  if ! kill -0 "$journey_xvfb" 2>/dev/null || ! journey_owns "$journey_xvfb"; then
    echo "the display's server has ended"
  elif xdpyinfo >/dev/null 2>&1; then
    echo "the display answers"
  else
    echo "the display's server runs but does not answer"
  fi
}

journey_wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Sets an application setting before it starts, as the settings window keeps
# it: defaults KEY JSON-VALUE.
defaults() {
  local file="$XDG_CONFIG_HOME/Vellumix/defaults.ini"
  mkdir -p "$(dirname "$file")"
  [ -s "$file" ] || echo "[General]" >"$file"
  printf '%s="[%s]"\n' "$1" "$(printf '%s' "$2" | sed 's/\\/\\\\/g; s/"/\\"/g')" >>"$file"
}

# A sound server of the journey's own (PulseAudio without configuration, its
# socket in the journey's folder): a null sink for the desktop's audio and a
# pipe source as the microphone, fed a steady tone, so that the application
# records and streams through real devices. Call before app_start.
journey_sound() {
  local dir="$journey_work/sound"
  mkdir -p "$dir"
  journey_spawn pulse env HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" \
    PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no --realtime=no \
    --high-priority=no --disable-shm=yes --log-target=stderr --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    -L "module-null-sink sink_name=vx_null rate=48000 channels=2" \
    -L "module-pipe-source source_name=vx_mic file=$dir/mic.fifo format=s16le rate=48000 channels=2"
  export PULSE_SERVER="unix:$dir/native"
  within 20 pactl info >/dev/null 2>&1 || fail "the sound server did not start"
  pactl set-default-source vx_mic && pactl set-default-sink vx_null || fail "the sound server has no devices"
  # The microphone hears a 440 Hz tone, in real time, for as long as the
  # journey may run.
  journey_spawn microphone ffmpeg -nostdin -loglevel error -re -f lavfi \
    -i "sine=frequency=440:sample_rate=48000:duration=$journey_limit" -ac 2 -f s16le -y "$dir/mic.fifo"
}

# ---------------------------------------------------------------- the application

app_start() {
  journey_spawn app "$journey_work/bundle/vellumix"
  app=$spawned
}

# app_sign_in EMAIL: signs in through the development sign-in as that seeded
# user, as a person would on the sign-in window; the bearer token of the
# user's own REST calls below is theirs.
app_sign_in() {
  export VX_DEV_SIGN_IN="$1"
  token="$(journey_token "$1")"
  # The people of most journeys have used the application before: the offer
  # to sort their stickies into projects, made once at a first sign-in, is
  # behind them (JOURNEY_FIRST_SIGN_IN=1 keeps it and the tour ahead).
  if [ -z "${JOURNEY_FIRST_SIGN_IN:-}" ]; then
    defaults "migrationOffered.$(service me | json it.id)" true
    # Nor is the welcome tour ahead of them: its window would still be taking
    # Return presses while their stickies open and take the keyboard.
    defaults onboardingCompleted true
  fi
  local logged
  logged=$(app_log_lines)
  app_start
  "$journey_root/scripts/dev-sign-in-keys" "$app" >>"$journey_work/sign-in.log" 2>&1 ||
    fail "the sign-in window did not sign $1 in"
  app_launched "$logged"
}

# app_restart: quits the application and starts it again, signed in as
# before, and waits for its launch as app_launched does.
app_restart() {
  local logged
  app_quit
  logged=$(app_log_lines)
  app_start
  app_launched "$logged"
}

app_log_lines() { cat "$journey_work/app.log" 2>/dev/null | wc -l; }

# app_launched LOGGED: once the account has loaded (after the log's first
# LOGGED lines) the home may show: the main window, or, with tabs saved from
# an earlier run, it showed already as the load began. Most journeys are about
# the stickies, so the person closes it first, as they would to get it out of
# the way (JOURNEY_KEEP_HOME=1 leaves it).
app_launched() {
  if [ -z "${JOURNEY_KEEP_HOME:-}" ]; then
    within 60 app_logged "account loaded" "$1" || fail "the account never loaded"
    if app_logged "account loaded: home" "$1" || within 2 shows_main; then
      close_home
    fi
  fi
}

# app_logged TEXT [AFTER]: the application's log holds TEXT (after its first
# AFTER lines).
app_logged() { tail -n +"$((${2:-0} + 1))" "$journey_work/app.log" 2>/dev/null | grep -qF "$1"; }

# The main window: the application's one window without the window manager's
# frame (it draws its own tab strip where a title bar would be) at least 720
# wide; titled windows as large (the migration review) are not it.
main_window() {
  local line
  app_windows | awk '{ split($2, size, /[x+]/); if (size[1] >= 720 && size[2] >= 480) print }' |
    while read -r line; do
      if frameless "${line%% *}"; then
        echo "$line"
        break
      fi
    done
}
# frameless ID: the window lies at the very corner of what holds it, with no
# title bar or border of the window manager's around it.
frameless() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Relative upper-left X:/ { x = $4 } /Relative upper-left Y:/ { y = $4 } END { exit !(x == 0 && y == 0) }'
}
main_named() { [ "$(main_window | cut -d' ' -f3-)" = "$1" ]; }
shows_main() { [ -n "$(main_window)" ]; }
shows_no_main() { [ -z "$(main_window)" ]; }

# close_home: waits for the main window and hides it with its own close
# button, at the end of its tab strip; again if it comes back while the home
# is still opening (its board is made and opened after the window shows).
close_home() {
  local main size try
  within 30 shows_main || fail "the main window did not show as the home"
  for try in 1 2 3; do
    main="$(main_window | cut -d' ' -f1)"
    within 10 window_settled "$main" || fail "the main window never settled"
    size="$(geometry_of "$main")"
    click_in "$main" $((${size%%x*} - 24)) 20
    within 10 shows_no_main || fail "the main window's close button did not hide it"
    holds_for 3 shows_no_main && return 0
  done
  fail "the main window keeps coming back"
}

app_quit() {
  app_ask_to_quit
  [ -z "$quit_problem" ] || fail "the application $quit_problem"
}

# Asks the application to quit as the desktop does (its own signal) and waits
# for its end; `quit_problem` then says what went wrong, empty when it quit
# cleanly (not by a fault on the way out) within 30 s.
app_ask_to_quit() {
  quit_problem=""
  local status=0
  if ! journey_owns "$app"; then
    # Ended before it was asked: its pid may be another's by now.
    wait "$app" || status=$?
    quit_problem="had already ended, with status $status"
    app=""
    return
  fi
  kill -TERM "$app"
  if ! within 30 app_ended; then
    quit_problem="did not quit within 30 s"
  else
    wait "$app" || status=$?
    ((status == 0)) || quit_problem="ended with status $status as it quit"
  fi
  app=""
}

app_running() { [ -n "$app" ] && journey_owns "$app"; }
# The application has ended (a zombie has no environment left to read).
app_ended() { ! journey_owns "$app"; }

# ---------------------------------------------------------------- the service

journey_token() {
  sed -n "/\"email\": \"$1\"/,/\"token\"/s/.*\"token\": \"\([^\"]*\)\".*/\1/p" "$journey_root/localservice/dev-seed.json"
}

# service ARGS...: curl to the stand-in as the signed-in user; PATH relative
# to the service, e.g. `service notes`, `service -X DELETE notes/ID`.
service() {
  local args=("$@") n=$(($# - 1))
  args[n]="$api/${args[n]}"
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer ${token:?sign in first}" \
    -H "Content-Type: application/json" "${args[@]}"
}

# admin ARGS...: the stand-in's test controls, e.g. `admin -d '{...}' faults`.
admin() {
  local args=("$@") n=$(($# - 1))
  args[n]="$api/__admin/${args[n]}"
  curl --silent --show-error --fail --cacert "$ca" -H "Content-Type: application/json" "${args[@]}"
}

new_id() { cat /proc/sys/kernel/random/uuid; }

# new_sticky ID X Y OPEN [TITLE [MORE-LAYOUT-JSON]]: a sticky of 300 × 260 at
# (X, Y) (points, y up), made on the service before or while the app runs.
# Needs the user's token: `token="$(journey_token EMAIL)"` before signing in.
new_sticky() {
  local id=$1 x=$2 y=$3 open=$4 title=${5:-$1} more=${6:-}
  service -d "{\"id\":\"$id\",\"color\":\"yellow\",\"font\":\"sans\",\"fontSize\":15,\
\"translucent\":false,\"temporary\":false,\"compactTags\":false,\"hideDone\":false,\"title\":$(json_string "$title"),\
\"layout\":{\"noteId\":\"$id\",\"x\":$x,\"y\":$y,\"w\":300,\"h\":260,\"open\":$open,\"floating\":false,\
\"collapsed\":false,\"updatedAt\":1${more:+,$more}}}" notes >/dev/null
}

json_string() {
  local s=${1//\\/\\\\}
  s=${s//\"/\\\"}
  printf '"%s"' "${s//$'\n'/\\n}"
}

# note_document ID < CONTENT-JSON: gives note ID (made on the service, never
# opened yet) the editor content {"content": [...]} as its document, with the
# preview that content gives; prints that preview. Call before any page of
# the note opened.
note_document() {
  local made
  made="$(node "$journey_root/editor-web/testing/note-document.mjs")"
  printf '%s' "$made" >"$(journey_document_file "$1")"
  printf '%s' "$made" | json it.preview
}

# board_document ID < NODES-JSON: gives board ID (made on the service, never
# opened yet) the nodes [{"kind", "id"?, ...}] as its document, written with
# the board page's own model. Call before any page of the board opened.
board_document() {
  node "$journey_root/editor-web/testing/board-document.mjs" >"$(journey_document_file "$1")"
}

# journey_document_file ID: where the stand-in keeps note ID's document.
journey_document_file() {
  local docs="$journey_work/service/data.json.docs"
  mkdir -p "$docs"
  printf '%s/%s.json' "$docs" "$(printf '%s' "$1" | sha256sum | cut -d' ' -f1)"
}

# note_content ID: the editor's JSON content of note ID's document as the
# service stores it (marks included), once the service has stored it.
note_content() {
  node "$journey_root/editor-web/testing/note-content.mjs" "$journey_work/service/data.json.docs" "$1"
}

# upload_image FILE TYPE: uploads an image as the user; prints its key.
upload_image() {
  curl --silent --show-error --fail --cacert "$ca" -H "Authorization: Bearer ${token:?sign in first}" \
    -X PUT -H "Content-Type: $2" --data-binary "@$1" "$api/images" | json it.key
}

# ---------------------------------------------------------------- what shows

# The ids of the application's shown windows. xdotool's search walks the
# display's whole tree, and a window destroyed meanwhile (a pill or a menu
# going) ends it with an X error before it lists anything: such a look says
# nothing about what shows and is taken again (for up to 10 s), so that it
# never reads as "no window shows". The ones that went are simply not listed.
app_window_ids() {
  local found deadline=$((SECONDS + $(journey_slower 10)))
  while :; do
    found="$(xdotool search --onlyvisible --class "^Vellumix$" 2>&1)" || true
    if [[ "$found" != *"X Error"* ]]; then
      printf '%s\n' "$found" | grep -E '^[0-9]+$' || true
      return 0
    fi
    if ((SECONDS >= deadline)); then
      echo "the windows never held still for a look" >&2
      return 1
    fi
  done
}

# The application's shown top-level windows, one a line:
# "ID WIDTHxHEIGHT+X+Y NAME" (absolute position of the client window).
app_windows() {
  local id
  for id in $(app_window_ids); do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
      /^xwininfo: Window id:/ { name = $0; sub(/^[^"]*"/, "", name); sub(/"$/, "", name); if ($0 !~ /"/) name = "" }
      /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
      /Width:/ { w = $2 } /Height:/ { h = $2 }
      /Map State: IsViewable/ { shown = 1 }
      END { if (shown) printf "%s %dx%d+%d+%d %s\n", id, w, h, x, y, name }'
  done
}

# The shown windows of one type (NORMAL, DIALOG, UTILITY, POPUP_MENU, ...), as
# app_windows gives them.
app_windows_of_type() {
  local line
  app_windows | while read -r line; do
    if xprop -id "${line%% *}" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1\b"; then
      echo "$line"
    fi
  done
}

# The window named exactly NAME: its line as app_windows gives it.
window_named() { app_windows | awk -v name="$1" '{ line = $0; sub(/^[^ ]* [^ ]* /, "", line) } line == name' | sed -n 1p; }
window_id() { window_named "$1" | cut -d' ' -f1; }
window_geometry() { window_named "$1" | cut -d' ' -f2; }
shows_window() { [ -n "$(window_named "$1")" ]; }
shows_no_window() { [ -z "$(window_named "$1")" ]; }
window_count() { app_windows | wc -l; }

# The window that has the keyboard focus.
focused_window() { printf '0x%x\n' "$(xdotool getwindowfocus 2>/dev/null)" 2>/dev/null; }
# The topmost of the application's windows in the window manager's stacking.
topmost_window() {
  local ids
  ids="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
  local id
  for id in $(echo "$ids" | tr ' ' '\n' | tac); do
    if app_windows | grep -q "^$((id)) "; then
      echo "$((id))"
      return
    fi
  done
}

# One window's frame as "WIDTHxHEIGHT+X+Y" (absolute), empty once it is gone.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } /Map State: IsViewable/ { shown = 1 }
    END { if (shown) printf "%dx%d+%d+%d\n", w, h, x, y }'
}

# record_geometry ID SECONDS FILE: the window's frame as often as it can be
# read, for that long, one a line (to see what an animation goes through).
record_geometry() {
  local deadline=$((SECONDS + $2))
  : >"$3"
  while ((SECONDS < deadline)); do
    geometry_of "$1" >>"$3"
  done
}

# A window whose frame stayed the same for a second.
window_settled() {
  local before
  before="$(geometry_of "$1")"
  sleep 1
  [ -n "$before" ] && [ "$(geometry_of "$1")" = "$before" ]
}

# Brings a window forward and gives it the keyboard, as a click on it would.
# (xdotool's --sync waits for ever for what never comes, so it gets a bound.)
activate() {
  timeout "$(journey_slower 5)" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    timeout "$(journey_slower 5)" xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
  # The keyboard follows a little after the window came forward; keys typed
  # meanwhile would go to the window that had it.
  within 5 has_keyboard "$1" || true
}
# has_keyboard WINDOW: the window has the keyboard focus.
has_keyboard() {
  local focus
  focus="$(xdotool getwindowfocus 2>/dev/null)" && [ -n "$focus" ] && (($(printf '%d' "$focus") == $(printf '%d' "$1")))
}

# Clicks (BUTTON, 1 unless given) at X Y inside window ID, or double-clicks
# with --double.
# pointer_to WINDOW X Y: the pointer at that point of the window. No
# "--sync": xdotool then waits for the pointer to leave where it was, and never
# returns when it is already there (a second click on the same spot).
pointer_to() { timeout "$(journey_slower 5)" xdotool mousemove --window "$1" "$2" "$3"; }

click_in() {
  local repeat=1
  if [ "$1" = --double ]; then
    repeat=2
    shift
  fi
  local id=$1 x=$2 y=$3 button=${4:-1}
  timeout "$(journey_slower 5)" xdotool mousemove --window "$id" "$x" "$y" click --repeat "$repeat" --delay 80 "$button"
}

keys() { xdotool key --clearmodifiers "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

# The lines of text a sticky's page shows, top to bottom, as "TOP HEIGHT" in
# the window (bands of rows with something on the paper, below the title bar
# and above the footer).
page_lines() {
  local size w h
  size="$(geometry_of "$1")"
  size="${size%%+*}" w="${size%x*}" h="${size#*x}"
  screenshot "$journey_work/page.png" "$1" && look bands "$journey_work/page.png" 30 46 $((w - 60)) $((h - 86))
}

# Puts the text caret at the end of line N (from 1) of a sticky's page, as a
# click after the line's last word does.
click_line_end() {
  local line top height size
  line="$(page_lines "$1" | sed -n "${2}p")"
  [ -n "$line" ] || return 1
  read -r top height <<<"$line"
  size="$(geometry_of "$1")"
  size="${size%%+*}"
  click_in "$1" $((${size%x*} - 40)) $((top + height / 2))
}

# find_link_lines TITLE: waits for the sticky named TITLE to show its page's
# picture (a blue block), then reads the lines of text under it. Sets
# `sticky` (its window), `x` (the picture's left edge) and `link_lines`
# ("TOP HEIGHT" per line, top to bottom).
find_link_lines() {
  local y w h
  within 60 shows_window "$1" || fail "the sticky \"$1\" is not on screen"
  sticky="$(window_id "$1")"
  within 30 shows_color "$sticky" 1c71d8 >/dev/null || fail "the sticky's page did not come up"
  within 10 window_settled "$sticky" || fail "the sticky never settled"
  read -r x y w h <<<"$(shows_color "$sticky" 1c71d8)"
  screenshot "$journey_work/page.png" "$sticky"
  mapfile -t link_lines < <(look bands "$journey_work/page.png" "$x" $((y + h + 2)) "$w" 200)
}

# Opens a sticky's menu as a person does: the pointer on the title bar shows
# its buttons, then a click on "Mais opções" (the last of the capsule's).
open_sticky_menu() {
  local size w
  size="$(geometry_of "$1")"
  w="${size%%x*}"
  pointer_to "$1" $((w / 2)) 26
  click_in "$1" $((w - 62)) 26
}

# The open menu's window, once one shows: the application's window that the
# window manager does not manage (a pop-up), larger than a tray icon.
open_menu() {
  local id size _
  while read -r id size _; do
    size="${size%%+*}"
    if [[ "${size%x*}" =~ ^[0-9]+$ ]] && ((${size%x*} > 48)) &&
      xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes"; then
      echo "$id"
      return 0
    fi
  done < <(app_windows)
  return 1
}

# submenu_beside MENU TOP: the pop-up other than MENU whose top lies within
# a few pixels of TOP (the screen row of the item that opened it), so that a
# submenu still closing from an earlier row is never taken for it.
submenu_beside() {
  local id geometry y
  for id in $(app_windows | cut -d' ' -f1); do
    [ "$id" != "$1" ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes" || continue
    geometry="$(geometry_of "$id")"
    ((${geometry%%x*} > 48)) || continue
    y="${geometry##*+}"
    if ((y - $2 <= 12 && $2 - y <= 12)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# status_menu_rows [X Y]: the status menu's rows as menu_rows gives them, the
# menu opened from the tray icon and closed again afterwards by a click on the
# empty desktop at X Y (700 880 unless told).
status_menu_rows() {
  click_in "$(tray_icon)" 5 5 3
  within 5 open_menu >/dev/null || return 1
  menu_rows "$(open_menu)"
  timeout "$(journey_slower 5)" xdotool mousemove --sync "${1:-700}" "${2:-880}" click 1
  within 5 menu_closed || return 1
}

# delete_project WINDOW Y PROJECT-ID: deletes the project whose row stands at
# Y in WINDOW's sidebar with the last entry of the row's menu, as a person
# does, and waits for the service to hold it no more.
delete_project() {
  local menu top height rows
  click_in "$1" 120 "$2" 3
  within 5 open_menu >/dev/null || fail "the project's menu did not open"
  menu="$(open_menu)"
  mapfile -t rows < <(menu_rows "$menu")
  read -r top height _ <<<"${rows[-1]}"
  click_in "$menu" 40 $((top + height / 2))
  deleted_project=$3
  within 20 project_deleted || fail "the project was not deleted"
}
project_deleted() { ! service projects | grep -q "$deleted_project"; }
menu_closed() { ! open_menu >/dev/null; }

# row_submenu MENU TOP HEIGHT: rests the pointer on the menu's row at TOP (of
# HEIGHT, as menu_rows gives them), which opens its submenu, and prints that
# submenu's window; false when none opens.
row_submenu() {
  local geometry
  geometry="$(geometry_of "$1")"
  pointer_to "$1" $((${geometry%%x*} / 2)) $(($2 + $3 / 2))
  within 10 submenu_beside "$1" $((${geometry##*+} + $2)) >/dev/null || return 1
  submenu_beside "$1" $((${geometry##*+} + $2))
}

# click_first_row SUBMENU: clicks the submenu's first row, its rows read from
# a picture; false when it shows none.
click_first_row() {
  local size top height
  size="$(geometry_of "$1")"
  size="${size%%+*}"
  screenshot "$journey_work/submenu.png" "$1"
  read -r top height < <(look bands "$journey_work/submenu.png" 6 2 $((${size%x*} - 12)) $((${size#*x} - 4)) |
    awk '$2 >= 8' | head -n 1)
  [ -n "$height" ] || return 1
  click_in "$1" $((${size%x*} / 2)) $((top + height / 2))
}

# sign_out: signs out as a person does, from the status menu: its "Tolvar"
# submenu (the row before "Encerrar o Tolvar"), whose last row signs out.
sign_out() {
  local menu rows top height menu_geometry menu_w menu_y sub sub_w size
  within 30 tray_icon >/dev/null || fail "the application has no icon in the system tray"
  click_in "$(tray_icon)" 5 5 3
  within 10 open_menu >/dev/null || fail "the status menu did not open"
  menu="$(open_menu)"
  rows="$(menu_rows "$menu")"
  read -r top height _ < <(echo "$rows" | tail -n 2 | head -n 1)
  menu_geometry="$(geometry_of "$menu")"
  menu_w="${menu_geometry%%x*}" menu_y="${menu_geometry##*+}"
  # Resting on the row opens its submenu (a click could close it again).
  pointer_to "$menu" $((menu_w / 2)) $((top + height / 2))
  within 10 submenu_beside "$menu" $((menu_y + top)) >/dev/null || fail "the Tolvar submenu did not open"
  sub="$(submenu_beside "$menu" $((menu_y + top)))"
  # Its rows are read from a picture, the pointer staying on the row that
  # keeps the submenu open; the last one signs out.
  size="$(geometry_of "$sub")"
  size="${size%%+*}" sub_w="${size%x*}"
  screenshot "$journey_work/submenu.png" "$sub"
  read -r top height < <(look bands "$journey_work/submenu.png" 6 2 $((sub_w - 12)) $((${size#*x} - 4)) |
    awk '$2 >= 8' | tail -n 1)
  [ -n "$height" ] || fail "the Tolvar submenu shows no rows"
  click_in "$sub" $((sub_w / 2)) $((top + height / 2))
}

# menu_rows MENU: the menu's items from the top as "TOP HEIGHT ENABLED", one a
# line; separators left out. An item is enabled when the pointer on it
# highlights it, as a person sees it.
menu_rows() {
  local menu=$1 size w h top height
  size="$(geometry_of "$menu")"
  size="${size%%+*}" w="${size%x*}" h="${size#*x}"
  timeout "$(journey_slower 5)" xdotool mousemove --sync 0 0
  screenshot "$journey_work/menu.png" "$menu"
  look bands "$journey_work/menu.png" 6 2 $((w - 12)) $((h - 4)) | while read -r top height; do
    ((height >= 8)) || continue
    pointer_to "$menu" $((w / 2)) $((top + height / 2))
    if within 1 menu_row_lit "$menu" "$top" "$height" "$w"; then
      echo "$top $height enabled"
    else
      echo "$top $height disabled"
    fi
  done
}
menu_row_lit() {
  screenshot "$journey_work/menu-now.png" "$1" &&
    [ "$(look differ "$journey_work/menu.png" "$journey_work/menu-now.png" 0 "$2" "$4" "$3")" -gt 0 ]
}

# The command palette's window title.
palette_title="Abrir sticky, Board, projeto ou ação…"

# open_in_main WINDOW QUERY TITLE: from WINDOW, the palette (Ctrl+K) opens
# what QUERY finds; the main window shows it as its active tab, named TITLE.
# Sets `main` to the main window, settled and active.
open_in_main() {
  activate "$1"
  keys ctrl+k
  within 20 shows_window "$palette_title" || fail "Ctrl+K did not show the palette"
  local palette
  palette="$(window_id "$palette_title")"
  within 10 window_settled "$palette" || fail "the palette never settled"
  [ "$(focused_window)" = "$palette" ] || activate "$palette"
  type_text "$2"
  keys Return
  within 30 main_named "$3" || fail "\"$3\" is not the main window's active tab: $(main_window)"
  main="$(main_window | cut -d' ' -f1)"
  within 10 window_settled "$main" || fail "the main window never settled"
  activate "$main"
}

# How many times the display's bell rang so far.
bells() { wc -l <"$journey_work/bells"; }

# look ...: pictures (tests/journeys/journey_look.cpp says what it does).
look() { "$build/tests/journeys/journey-look" "$@"; }
# screenshot FILE [WINDOW]: a PNG of the screen, or of one window.
screenshot() { look shot "$1" ${2:+"$2"}; }
# shows_color WINDOW RRGGBB: where the window shows that colour, "X Y W H"
# in the window; nothing (and false) while it does not.
shows_color() {
  screenshot "$journey_work/look.png" "$1" && look find "$journey_work/look.png" "$2"
}

# What the service knows, as the signed-in user sees it:
#   json EXPRESSION < JSON     prints a JavaScript expression of the JSON `it`
#   service_notes EXPRESSION   of the user's notes, e.g. `service_notes 'it.length'`
#   note_field ID FIELD        one field of note ID ("" when absent)
json() { node -e "let t='';process.stdin.on('data',c=>t+=c).on('end',()=>{const it=JSON.parse(t);const v=($1);process.stdout.write(typeof v==='string'?v:JSON.stringify(v??''))})"; }
service_notes() { service notes | json "(it => $1)(it.notes)"; }
note_field() { service_notes "(it.find(n => n.id === '$1') ?? {})['$2']"; }
