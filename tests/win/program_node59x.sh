#!/usr/bin/env bash
# A 59x case controller in the real program, by keys over the simulated network: its status page
# reads the node's state from its image file "OCTL-59.5", and its settings page the node's
# parameters, each ending in "Operation Successful"; a value typed there rewrites the image (6120
# bytes, the other slots kept), and opening the page again reads what the node holds then.  The
# message line is read from the console (QZ817_MSGLINE), the results with Session commands and
# from the image file.  Then the same node from a front end, through the relay and the
# controller: its writes reach the image in the host's byte order, and its reads give back what
# the image holds.
set -u
bin=$1
relay_bin=${2:-}
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 QZ817_MSGLINE=1

# Rack A with one suction group; its circuit 1 is a 59x circuit of one controller at address 5;
# saved in the RAM image.
bounded "$bin" "PUTVAL 1010 1 = 1;PUTS 1009 1 = A;PUTVAL 1301 1 = 1;PUTVAL 1302 1 1 = 2;PUTVAL 1401 1 1 = 1;PUTVAL 1849 1 1 1 = 65535;PUTW BP_NUM 1849 1 1 1 = 5;GETVAL 1008;GETW BP_NUM 1849 1 1 1;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt && grep -qE "GETW\(0,1849,1,1,1\) = 5$" seed.txt; then
  mv WIN81.RAM seed.RAM; pass seeded
else
  fail "seeded: the controller was not configured"; grep -E "1008|1849|1406|ERROR|Saved" seed.txt | tail -8
fi

# Node 5's image: `slot value` pairs of floats as the node keeps them (in the host's byte order,
# least significant byte first), the rest zeros; with -k the file is changed in place of being
# made anew.
image() {
  python3 - "$@" <<'EOF'
import os, struct, sys
a = sys.argv[1:]
keep = a[:1] == ['-k']
d = bytearray(open('OCTL-59.5', 'rb').read()) if keep else bytearray(6120)
for i in range(1 if keep else 0, len(a), 2):
    struct.pack_into('<f', d, 24 * int(a[i]), float(a[i + 1]))
open('OCTL-59.5', 'wb').write(d)
EOF
}
# The float in a slot of the image, or "size N" when the file is not 6120 bytes.
slot() {
  python3 - "$1" <<'EOF'
import os, struct, sys
n = os.path.getsize('OCTL-59.5')
print(('size %d' % n) if n != 6120 else '%g' % struct.unpack_from('<f', open('OCTL-59.5', 'rb').read(), 24 * int(sys.argv[1]))[0])
EOF
}

expect() {   # name, pattern: shown by the run, waited for while it runs
  if wait_out "$2"; then pass "$1"; else fail "$1: no '$2'"; grep -E "GE|ERROR|MSG" out.txt | tail -8; fi
}
reject() {   # name, pattern
  if grep -qE -- "$2" out.txt; then fail "$1: '$2' seen"; grep -E -- "$2" out.txt | head -3; else pass "$1"; fi
}

login="F2,9,3,5,1,6,Enter,5,0,Enter,@idle,@see:Main Menu"
# Main menu: Refrigeration, rack A, down to Rack Service.
to_rack_service="Enter,@idle,Enter,@idle,Down,Down,Down,Down,Down,Down,Enter,@idle"
# Rack Service: Evaporators, the first line (the 59x controller), Settings.
to_settings="$to_rack_service,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle,Enter,@idle,Enter,@idle"

# Rack Service: Evaporators, the first line, Status.
to_status="$to_rack_service,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle,Enter,@idle,Down,Down,Down,Down,Down,Down,Enter,@idle"

# The status page reads the node's state: the case temperature 36.5 from slot 23.
image 23 36.5
start "$login,$to_status,@idle"
if ask_until "GETFVAL 6023" "GEFV\(6023\) = 36\.50*$"; then
  pass status_read_from_the_image
else
  fail "status_read_from_the_image"; grep -E "GEFV|MSGLINE" out.txt | tail -4
fi
finish "LOGOFF"
expect status_read_successful "MSGLINE Operation Successful"

# The settings page reads the node: 41.5 and 12.5 from slots 36 and 37.  45.0 typed in the first
# field (parameter 36), where the page opens with the focus, goes to the node, which keeps it in
# its image (the other slots as they were).  The keys type it only once the test has seen the
# value and the page's read done (settings.seen) and the keypad takes keys, straight into the
# field: an Enter before the digits would move the focus on to the next field a moment later.
# The node then holds 47 (the test changes its image once the write is there, and only then lets
# the keys go on): coming back to the page from the main menu reads the node anew and shows 47.
image 36 41.5 37 12.5
rm -f image.changed settings.seen
start "$login,$to_settings,@file:settings.seen,@idle,@see:41.5,4,5,0,Enter,@file:image.changed,Home,@idle,$to_settings"
if ask_until "GETFVAL 6036" "GEFV\(6036\) = 41\.50*$"; then
  pass settings_read_from_the_image
else
  fail "settings_read_from_the_image"; grep -E "GEFV|MSGLINE" out.txt | tail -4
fi
expect settings_read_successful "MSGLINE Operation Successful"
touch settings.seen
slot_36_is_45() { [ "$(slot 36)" = 45 ]; }
wait_until slot_36_is_45 && pass "the write reaches the image" || fail "image slot 36: $(slot 36)"
[ "$(slot 37)" = 12.5 ] && pass "the other slots are kept" || fail "image slot 37: $(slot 37)"
image -k 36 47
touch image.changed
wait_out "QZ817_KEYS typed"
ask_until "GETFVAL 6036" "GEFV\(6036\) = 47\.0*$"
finish "$(printf 'GETFVAL 6037\nLOGOFF')"
expect read_again_shows_the_nodes_value "GEFV\(6036\) = 47\.0*$"
reject no_failure_shown "MSGLINE Operation Failed"

# ---- The node from a front end: the relay, the controller (in this folder, beside the image)
# and a front end (in its own folder), each ended by the test.
if [ -z "$relay_bin" ]; then
  fail "front end: no relay given"
else
  # Each slot's bytes in hex, as the file holds them.
  bytes() {   # slot, count
    python3 -c "import sys; d = open('OCTL-59.5', 'rb').read(); i = 24 * int(sys.argv[1]); print(d[i:i + int(sys.argv[2])].hex(' '))" "$1" "$2"
  }
  fe_shows() { grep -qE -- "$1" fe.txt 2>/dev/null; }
  fe_wait() {   # pattern: waited for while the front end runs
    local end=$((SECONDS + WAIT_LIMIT))
    until fe_shows "$1"; do
      if ! kill -0 "$fe_pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then fe_shows "$1"; return; fi
      sleep "$POLL"
    done
  }
  fe_say() { printf '%s\n' "$1" >&5; }
  # At the end, also of a failed check, every program still running is ended.
  trap 'for p in ${pid:-} ${fe_pid:-} ${relay_pid:-}; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
  # The image holds 12.5 in slot 22, as the node keeps it.
  image 22 12.5
  bounded "$relay_bin" > relay.txt 2>&1 &
  relay_pid=$!
  relay_ready() { grep -q "ready in" relay.txt; }
  wait_until relay_ready || fail "relay: not ready"
  start "+100"
  wait_out "81 to 46 started HCONV:" || fail "controller: the link did not start"
  mkdir -p fe
  rm -f fe.fifo; mkfifo fe.fifo
  (cd fe && bounded "$bin" 46.0.0.E < ../fe.fifo > ../fe.txt 2>&1) &
  fe_pid=$!
  exec 5> fe.fifo
  # The front end has loaded the controller's database once it knows the node.
  fe_loaded() {
    fe_shows "GETW\(0,1849,1,1,1\) = 5$" && return 0
    kill -0 "$fe_pid" 2>/dev/null && fe_say "GETW BP_NUM 1849 1 1 1"
    sleep 1
    return 1
  }
  if wait_until fe_loaded; then pass "front end loaded"; else fail "front end: not loaded"; tail -5 fe.txt; fi
  # 37.5 into parameter 21 (a float) and 300 into 19 (a word), from the front end.
  fe_say "WRITE59X 5 21 = 37.5"
  fe_say "WRITE59X 5 19 = 300"
  slot_21_is_37_5() { [ "$(slot 21)" = 37.5 ]; }
  if wait_until slot_21_is_37_5; then pass "a front end's float reaches the image"; else fail "front end's float: slot 21 $(slot 21), bytes $(bytes 21 4)"; fi
  [ "$(bytes 21 4)" = "00 00 16 42" ] && pass "the float in the host's byte order" || fail "slot 21 bytes: $(bytes 21 4)"
  slot_19_written() { [ "$(bytes 19 2)" != "00 00" ]; }
  wait_until slot_19_written
  [ "$(bytes 19 2)" = "2c 01" ] && pass "the word in the host's byte order" || fail "slot 19 bytes: $(bytes 19 2)"
  [ "$(slot 22)" = 12.5 ] && pass "the front end's writes keep the other slots" || fail "slot 22: $(slot 22)"
  # The front end reads back what it wrote and what the image held: the reply's trace on its
  # console shows each value.
  fe_say "READ59X 5 21 22 19"
  fe_wait "RD-59\(# 05\)\[021\].*= 37\.5" && pass "the front end reads its float back" ||
    { fail "front end read of 21"; grep -E "RD-|ERROR" fe.txt | tail -4; }
  fe_wait "RD-59\(# 05\)\[022\].*= 12\.5" && pass "the front end reads the image's float" ||
    { fail "front end read of 22"; grep -E "RD-|ERROR" fe.txt | tail -4; }
  fe_wait "RD-59\(# 05\)\[019\].*= 300$" && pass "the front end reads its word back" ||
    { fail "front end read of 19"; grep -E "RD-|ERROR" fe.txt | tail -4; }
  fe_say "LOGOFF"
  exec 5>&-
  wait "$fe_pid"
  finish "LOGOFF"
  kill "$relay_pid" 2>/dev/null
  wait "$relay_pid" 2>/dev/null
fi

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
