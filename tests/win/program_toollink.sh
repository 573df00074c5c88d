#!/usr/bin/env bash
# The field-reference tool link in the real program against the stand-in tool: a tool listening
# at the start gets the whole burst, then its requests reach the running program (a malformed
# go-to is refused with the console error, a good one answered 0), and without a tool the
# program starts and ends as always.
set -u
bin=$1
peer_bin=$2
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

rm -f peer.fifo; mkfifo peer.fifo
bounded "$peer_bin" --target LCD81 < peer.fifo > peer.txt 2>&1 &
peer_pid=$!
exec 5> peer.fifo
tell() { printf '%s\n' "$1" >&5; }
wait_for() {   # pattern, file: waits until the file shows the pattern
  wait_until grep -qE -- "$1" "$2"
}
wait_for '^listening' peer.txt || fail "the stand-in tool does not listen"

start "+300" ""
if wait_for '^141 0 ' peer.txt; then
  rows=$(grep -cE '^[0-9]+ [0-9]+ [0-9]+$' peer.txt)
  first=$(grep -m1 -E '^[0-9]+ [0-9]+ [0-9]+$' peer.txt)
  if [ "$rows" = 1101 ] && [ "$first" = "1 1 56" ]; then
    pass "a tool listening at the start gets the 1,101 messages of the burst"
  else
    fail "burst of $rows messages, first '$first'"
  fi
else
  fail "no burst reached the tool"; tail -5 peer.txt
fi
# The requests once the program runs its main loop (its keys are typed).
wait_for "QZ817_KEYS typed" out.txt || fail "the program does not run"
tell "raw 41 3"
tell "goto 6632 s 0"
if wait_for '^answer 0' peer.txt && grep -q '^answer 1' peer.txt; then
  pass "the tool's go-to requests are answered (bad size 1, screen 0)"
else
  fail "go-to answers missing"; tail -5 peer.txt
fi
tell "quit"
exec 5>&-
wait "$peer_pid"
finish "LOGOFF" || fail "the program did not end at LOGOFF"
if grep -q 'ERROR:  Bad goto_fld msg size: Varnex=3, expecting 4' out.txt; then
  pass "the malformed request is reported on the console"
else
  fail "no size error on the console"; tail -5 out.txt
fi

# Without a tool the start prints nothing of the link.
start "" "LOGOFF"
finish ""
if ! grep -q 'Varnex' out.txt; then
  pass "without a tool the start says nothing of it"
else
  fail "the start without a tool mentions it"; grep Varnex out.txt
fi
exit $((fails > 0))
