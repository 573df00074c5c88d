#!/usr/bin/env bash
# The real qz817 program under a steady web load: 32 clients send read_webversion requests one
# after the other, each on a new connection.  Meanwhile the program still answers a Session
# command at once, and SIGTERM ends it at once: web work is done in slices between the main
# loop's other events, never instead of them.  "At once" is judged against the load itself, not a
# number of seconds (a loaded machine slows both alike): the answer comes, and the program ends,
# while the load client is still sending.
set -u
bin=$(realpath "$1")
load=$(realpath "$2")
source "$(dirname "$0")/../win/program_lib.sh"
pid=""
lpid=""
cleanup() {
  [ -n "$lpid" ] && kill "$lpid" 2>/dev/null
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exec 3>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
unset QZ817_MSGBOX
export QZ817_STDOUT=1 QZ817_WEB_PORT=$port
mkfifo in
QZ817_SESSION_STDIN=1 "$bin" < in > out.txt 2> err.txt &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout "$WAIT_LIMIT" grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
  echo "FAIL: the program did not start"; tail -5 out.txt err.txt; exit 1
fi
[ -d html ] && printf '<webver webversion="1.0"/>' > html/webver.xml

ms() { echo $(( $(date +%s%N) / 1000000 )); }
fails=0
"$load" "$port" 4 32 20000 > load.txt &
lpid=$!
# The load is on once the server answers the load client.
timeout "$WAIT_LIMIT" bash -c "until curl -s -m 2 -o /dev/null http://127.0.0.1:$port/html/webver.xml; do :; done"

load_on() { kill -0 "$lpid" 2>/dev/null; }
t0=$(ms)
echo "GETB 1015" >&3
on_at_answer=0
answered() {
  if grep -q "GETB(1015)" out.txt; then load_on && on_at_answer=1; return 0; fi
  ! load_on
}
wait_until answered
took=$(( $(ms) - t0 ))
if [ "$on_at_answer" = 1 ]; then echo "ok   session_answered_under_load ($took ms)"
elif grep -q "GETB(1015)" out.txt; then
  echo "FAIL session_answered_under_load: answered only after the load ended ($took ms)"; fails=$((fails+1))
else
  echo "FAIL session_answered_under_load: no answer in $took ms"; fails=$((fails+1))
fi

t0=$(ms)
kill -TERM "$pid"
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
# Looked at together: the program must end while the load client still sends.
ended_or_load_off() { program_ended || ! load_on; }
wait_until ended_or_load_off
took=$(( $(ms) - t0 ))
if program_ended; then
  wait "$pid"; rc=$?
  pid=""
  if [ "$rc" = 0 ]; then echo "ok   sigterm_under_load ($took ms)"
  else echo "FAIL sigterm_under_load: exit $rc"; fails=$((fails+1)); fi
elif wait_until program_ended; then
  echo "FAIL sigterm_under_load: ended only after the load ended ($took ms)"; fails=$((fails+1))
else
  echo "FAIL sigterm_under_load: still running after $took ms"; fails=$((fails+1))
fi
# The load was on meanwhile: the load client got answers.
wait "$lpid" 2>/dev/null
lpid=""
answered=$(sed -n 's/.*(\([0-9]*\) answered.*/\1/p' load.txt)
if [ "${answered:-0}" -ge 5 ]; then echo "ok   load_was_on ($(cat load.txt))"
else echo "FAIL load_was_on: $(cat load.txt)"; fails=$((fails+1)); fi
[ "$fails" = 0 ]
