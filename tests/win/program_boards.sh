#!/usr/bin/env bash
# The board windows at the start and the exit of the real program, headless: a window whose
# open-at-start key is set opens again (its section gets its place and size), one whose key is 0
# stays closed, the exit keeps the keys, and a stored place off the screen with a size of 0 is
# brought onto the screen.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"

printf '[Zuv 81]\r\nSimSIBoard=1\r\nSim59Board=1\r\nSimOIBoard=0\r\n[RA8 Simulator]\r\nx=-5000\r\ny=90000\r\nw=0\r\nh=215\r\n' > QZA46.INI
bounded "$bin" LOGOFF > out.txt 2>&1 < /dev/null
rc=$?
[ "$rc" = 0 ] && pass exit || fail "exit $rc"
w=$(key "RA8 Simulator" w); x=$(key "RA8 Simulator" x); y=$(key "RA8 Simulator" y)
if [ "$w" = 310 ]; then pass sensor_window_opened; else fail "sensor_window_opened: w='$w'"; cat QZA46.INI; fi
if [ -n "$x" ] && [ "$x" -ge 0 ] && [ -n "$y" ] && [ "$y" -ge 0 ] && [ "$y" -lt 90000 ]; then pass clamped_onto_screen
else fail "clamped_onto_screen: x='$x' y='$y'"; fi
[ "$(key "59X Simulator" w)" = 310 ] && pass case_window_opened || fail "case_window_opened: $(key "59X Simulator" w)"
[ -z "$(key "VU8 Simulator" w)" ] && pass input_window_stayed_closed || fail input_window_stayed_closed
[ "$(key "Zuv 81" SimSIBoard)" = 1 ] && [ "$(key "Zuv 81" Sim59Board)" = 1 ] && pass keys_kept_at_exit ||
  fail "keys_kept_at_exit: $(key "Zuv 81" SimSIBoard) $(key "Zuv 81" Sim59Board)"
[ "$(key "Zuv 81" SimOIBoard)" = 0 ] && pass closed_key_kept || fail closed_key_kept

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
