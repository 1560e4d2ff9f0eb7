#!/usr/bin/env bash
# The journey's display is never reset. A display server that resets when its
# last client leaves drops whoever connects at that moment: before the window
# manager is up, a check of the display leaving just as the window manager
# connects made the window manager fail to open the display. Here every
# client the journey started goes, then one leaves a mark on the root window:
# a reset would take the mark with it.
source "$(dirname "${BASH_SOURCE[0]}")/journey.sh"
journey_begin "$@"

for pid in "${journey_pids[@]}"; do
  case "$(cat "/proc/$pid/comm" 2>/dev/null)" in
    openbox | xkbevd | trayer) journey_stop "$pid" ;;
  esac
done
xprop -root -f VX_JOURNEY_MARK 8s -set VX_JOURNEY_MARK kept || fail "the display took no mark"
marked() { xprop -root VX_JOURNEY_MARK 2>/dev/null | grep -q '"kept"'; }
holds_for 2 marked || fail "the display was reset once its last client left"
journey_end
