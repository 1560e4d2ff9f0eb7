#!/usr/bin/env bash
# The runner signals only what it started. On a busy machine pids come round
# again within minutes: a pid the journey kept for a process that has ended
# may by its end belong to another journey's application or display, which
# its stopping must leave alone, as must its check that the application still
# runs and its quit. Here another program (without the journey's mark) stands
# in for the one that took the pid.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

# Not a child of the journey's shell, as the one that took a pid never is.
(env -u JOURNEY_RUN setsid sleep 600 </dev/null >/dev/null 2>&1 & echo $! >"$journey_work/other")
other="$(cat "$journey_work/other")"
trap '(journey_end); kill -TERM -- "-$other" 2>/dev/null || true' EXIT
within 5 kill -0 -- "-$other" || fail "the other program did not start"
running() { kill -0 "$other" 2>/dev/null; }

# Its pid among the journey's as the application's, and as one it spawned.
app=$other
! app_running || fail "another's process is taken for the application"
journey_pids+=("$other")
journey_stop "$other"
running || fail "stopping the journey's processes stopped another's"

# What the journey started, a group with a child, still stops whole.
journey_spawn group sh -c 'sleep 600 & sleep 600'
group=$spawned
child_of() { ps -o pid= --ppid "$1" | tr -d ' ' | sed -n 1p; }
within 5 child_of "$group" >/dev/null || fail "the group did not start its child"
child="$(child_of "$group")"
journey_stop "$group"
! kill -0 "$child" 2>/dev/null || fail "the group's child outlived its stopping"
! kill -0 "$group" 2>/dev/null || fail "the group outlived its stopping"

# And so at the journey's end, which goes over every pid it kept (run in a
# subshell here, to look afterwards).
app=""
trap '(journey_end); status=$?
  if ! running; then echo "FAIL ($journey_name): its end stopped the other program" >&2; status=1; fi
  kill -TERM -- "-$other" 2>/dev/null || true
  exit "$status"' EXIT
echo "ok"
