#!/usr/bin/env bash
# Node initialisation downloads in the real program, started from the keypad and answered by the
# simulated network: a 59x circuit from Rack Service → QZC 59x Init, down at first (its node
# cannot store anything and refuses) and completed on the retry; an energy meter from its
# configuration page; an RTC rooftop controller and a VuzorEZEZ (CT) unit from their HVAC
# configuration menus.  Each ends in "Operation Successful" with the node stamped initialised, and
# the node's image file holds the settings sent.  The message line is read from the console
# (QZ817_MSGLINE), the results with Session commands and from the image files.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 QZ817_MSGLINE=1

# Rack A with one suction group; its circuit 1 is a 59x circuit of one controller at address 5
# with a target temperature of 38.  Meter 1 is an energy meter at address 30 with 2 CT sets of
# CT current 5 and voltage 1.  HVAC unit 1 is run by an RTC at address 17, unit 2 by a
# VuzorEZEZ node at address 40.  Saved in the RAM image.
cat > seed.in <<'SESSION'
PUTVAL 1010 1 = 1
PUTS 1009 1 = A
PUTVAL 1301 1 = 1
PUTVAL 1302 1 1 = 2
PUTVAL 1401 1 1 = 1
PUTVAL 1849 1 1 1 = 65535
PUTW BP_NUM 1849 1 1 1 = 5
PUTFVAL 1406 1 1 = 38
PUTVAL 2200 = 1
PUTVAL 2199 1 = 1
PUTVAL 2204 1 = 65535
PUTW BP_NUM 2204 1 = 30
PUTVAL 2201 1 = 2
PUTVAL 2203 1 = 5
PUTVAL 2206 1 = 1
PUTVAL 3004 = 2
PUTVAL 3006 1 = 1
PUTVAL 3006 2 = 1
PUTS 3007 1 = Roof 1
PUTS 3007 2 = Roof 2
PUTVAL 3005 1 = 2
PUTVAL 3005 2 = 5
PUTVAL 2257 1 = 65535
PUTW BP_NUM 2257 1 = 17
PUTVAL 3500 2 = 65535
PUTW BP_NUM 3500 2 = 40
GETW BP_NUM 2257 1
GETW BP_NUM 3500 2
GETW BP_NUM 1849 1 1 1
GETW BP_NUM 2204 1
GETFVAL 1406 1 1
SAVERAM
LOGOFF
SESSION
bounded "$bin" < seed.in > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt && grep -qE "GETW\(0,1849,1,1,1\) = 5$" seed.txt &&
   grep -qE "GETW\(0,2204,1\) = 30$" seed.txt && grep -qE "GETW\(0,2257,1\) = 17$" seed.txt &&
   grep -qE "GETW\(0,3500,2\) = 40$" seed.txt; then
  mv WIN81.RAM seed.RAM; pass seeded
else
  fail "seeded: the nodes were not configured"; grep -E "1849|2204|1406|2257|3500|ERROR|Saved" seed.txt | tail -8
fi

# The value in a slot of an image file: a float (as the node keeps it, in the host's byte order)
# or a byte; "size N" when the file is not 6120 bytes (8400 for an RTC).
slot() {   # file, slot, f|b
  python3 - "$@" <<'EOF'
import os, struct, sys
name, i, t = sys.argv[1], int(sys.argv[2]), sys.argv[3]
n = os.path.getsize(name) if os.path.isfile(name) else -1
if n != (8400 if '-RT.' in name else 6120):
    print('size', n)
else:
    d = open(name, 'rb').read()
    print('%g' % struct.unpack_from('<f', d, 24 * i)[0] if t == 'f' else d[24 * i])
EOF
}

expect() {   # name, pattern: shown by the run, waited for while it runs
  if wait_out "$2"; then pass "$1"; else fail "$1: no '$2'"; grep -E "GE|ERROR|MSG" out.txt | tail -8; fi
}

login="F2,9,3,5,1,6,Enter,5,0,Enter,@idle"
# Main menu: Refrigeration, rack A, down to Rack Service; there QZC 59x Init, the first
# controller's Init.
to_rack_service="Enter,@idle,Enter,@idle,Down,Down,Down,Down,Down,Down,Enter,@idle"
init_59x="$to_rack_service,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle,Enter"
# Main menu: down the left column to Energy; Meter Config; meter 1; its Init.
init_meter="Down,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Enter,@idle,Down,Enter,@idle,Down,Down,Down,Enter"
# Main menu: Configuration, HVAC (the configuration summary); a unit's line opens its
# configuration menu.  The RTC's: Init, Init this RTC.  The VuzorEZEZ unit's: Init, Init.
to_hvac_config="Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle"
init_rtc="$to_hvac_config,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Enter,@idle,Enter"
init_ct="$to_hvac_config,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle,Enter"

# 59x: the node's image is a directory, so the node cannot store the download and refuses it:
# the download ends failed and the controller is stamped so.  With the image writable again (the
# keys wait for the test's file "retry" until then) the same Init completes, and the image holds
# the circuit's target temperature (item 36).
rm -rf OCTL-59.5 retry; mkdir OCTL-59.5
start "$login,$init_59x,@file:retry,Enter,@idle"
if ask_until "GETVAL 4669 BPINDEX 1" "GEIV\(4669,BPINDEX,1\) = [1-9][0-9]+$"; then
  say "GETVAL 4668 BPINDEX 1"
  expect 59x_down_fails "GEIV\(4668,BPINDEX,1\) = 0$"
  expect 59x_down_shows_the_failure "MSGLINE Operation Failed"
else
  fail "59x: the first download was never stamped"
fi
rmdir OCTL-59.5
touch retry
ask_until "GETVAL 4668 BPINDEX 1" "GEIV\(4668,BPINDEX,1\) = 1$"
finish "LOGOFF"
expect 59x_retry_successful "MSGLINE Operation Successful"
expect 59x_retry_stamped "GEIV\(4668,BPINDEX,1\) = 1$"
[ "$(slot OCTL-59.5 36 f)" = 38 ] && pass "59x image holds the target temperature" ||
  fail "59x image slot 36 after the download: $(slot OCTL-59.5 36 f)"

# Energy meter: one message of its three items, then success.
start "$login,$init_meter,@idle"
wait_out "MSGLINE Operation (Successful|Failed)"
finish "LOGOFF"
expect meter_successful "MSGLINE Operation Successful"
items="$(slot OCTL-EM.30 0 b) $(slot OCTL-EM.30 1 b) $(slot OCTL-EM.30 2 b)"
[ "$items" = "2 5 1" ] && pass "meter image holds its CT sets, CT current and voltage" ||
  fail "meter image items 0-2: $items"

# RTC: the plan's parts one per reply, then success; the node's image is written.
start "$login,$init_rtc,@idle"
wait_out "MSGLINE Operation (Successful|Failed)"
finish "LOGOFF"
expect rtc_successful "MSGLINE Operation Successful"
case "$(slot OCTL-RT.17 0 b)" in size*) fail "rtc image: $(slot OCTL-RT.17 0 b)";; *) pass "rtc image written";; esac

# VuzorEZEZ: thirteen records, then success.
start "$login,$init_ct,@idle"
wait_out "MSGLINE Operation (Successful|Failed)"
finish "LOGOFF"
expect ct_successful "MSGLINE Operation Successful"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
