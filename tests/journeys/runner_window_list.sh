#!/usr/bin/env bash
# The runner's list of the application's windows holds every window that is
# shown, also while others come and go. A window destroyed while the list is
# being read (an undo pill that goes, a menu that closes) must not make the
# whole list come out empty: a journey would take that for "nothing shows",
# see a window gone that is still there, or, keeping the list to compare with
# after a restart, quit the new start before it had shown anything. Here
# another program keeps one window of the application's class shown and
# makes and destroys others of that class one after the other.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

journey_spawn churn "$build/tests/journeys/window-churn"
within 10 grep -qs churning "$journey_work/churn.log" || fail "the other program did not start"
within 10 shows_window "Fica" || fail "the window that stays never showed"

for look in $(seq 1 60); do
  shows_window "Fica" || fail "look $look at the windows missed the one that stays shown"
done
echo "ok"
