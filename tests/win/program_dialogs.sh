#!/usr/bin/env bash
# Dialogs in the real qz817, offscreen, where no one answers them.  A converter given a file name
# converts it and opens no dialog.  A dialog opened by a Session command at the main loop's top
# level keeps the program going: web requests are answered, Session lines run and the clock task's
# timer moves on, and a SIGTERM ends the program at once.  A dialog opened inside a web request
# (the folder picker) answers further web requests as busy at once, and a SIGTERM ends the program
# too.  Its own scratch folders, link folder and web port; every wait is bounded.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
# A free web port.  Another program (a browser driver of another test) may take it before this
# program listens on it: the program then says it cannot listen, and start_program tries again on
# another port.
new_port() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  export QZ817_WEB_PORT=$port
  url=http://127.0.0.1:$port/html/xml.cgi
}
new_port
PORT_TRIES=5
no_report() { ! grep -qE "AddressSanitizer|runtime error|LeakSanitizer" "$1"; }
# Waits until the file holds the extended pattern: 1 when WAIT_LIMIT seconds pass first.
wait_for() {   # file, pattern
  wait_until grep -qE -- "$2" "$1"
}
# Waits for the process to end; its status in $rc (124, and the process killed, when WAIT_LIMIT
# seconds pass first: a program that a SIGTERM does not end hangs, however slow the machine).
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_end() {   # pid
  rc=124
  if wait_until ended "$1"; then wait "$1"; rc=$?; return 0; fi
  kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null
  return 1
}
# An application image at 0x300000 as S-records, 16 bytes a line.
python3 - <<'EOF'
def rec(kind, addr, data, width=4):
    body = addr.to_bytes(width, 'big') + bytes(data)
    return "S%d%02X%s%02X\r\n" % (kind, len(body) + 1, body.hex().upper(), ~(len(body) + 1 + sum(body)) & 0xFF)
data, x = bytearray(), 1
for i in range(0x8000):
    x = (x * 1103515245 + 12345) & 0xFFFFFFFF
    data.append(0 if (i // 40) % 10 == 9 else 1 + ((x >> 16) & 63))
text = rec(0, 0, b"d1", 2) + "".join(rec(3, 0x300000 + k, data[k:k + 16]) for k in range(0, len(data), 16))
open("d1.mot", "w").write(text + rec(7, 0x300000, b""))
EOF

# A named file: converted, and on to the next command, with no dialog to wait for.
bounded "$bin" "CSI $work/d1.mot;CMOT d1.csi;LOGOFF" > named.out 2>&1; rc=$?
if [ "$rc" = 0 ] && grep -q "App file d1.csi saved" named.out && grep -q "App file d1.cmot saved" named.out &&
   [ -s d1.csi ] && [ -s d1.cmot ] && ! grep -q "No files chosen" named.out && no_report named.out; then
  pass named_file_opens_no_dialog
else
  fail "named_file_opens_no_dialog: exit $rc"; tail -5 named.out
fi

# Starts the program with Session lines from a pipe kept open on fd 4; its output in $1.  It
# returns once the program's own web server answers on the port, after trying again on a new
# port as often as another program took the port first.
start_program() {
  local try
  for try in $(seq "$PORT_TRIES"); do
    rm -f in.fifo; mkfifo in.fifo
    QZ817_SESSION_STDIN=1 bounded "$bin" < in.fifo > "$1" 2>&1 &
    pid=$!
    exec 4> in.fifo
    say HELP
    wait_for "$1" "SESSION COMMANDS" || { fail "the program did not start"; tail -5 "$1"; return; }
    if wait_until web_up "$1" && ! grep -q "web server cannot listen" "$1"; then return; fi
    # The port was taken: this program ends and another starts on a new port.
    kill -TERM "$pid"; wait_end "$pid"; exec 4>&-
    new_port
  done
  fail "the program's web server never listened (ports taken $PORT_TRIES times)"; tail -3 "$1"
}
# The program's web server answers the version request, or the program says it cannot listen.
web_up() {   # output
  grep -q "web server cannot listen" "$1" && return 0
  curl -s -m 5 -G --data-urlencode "xml=$webver" "$url" 2>/dev/null | grep -q '<resp action="read_webversion"'
}
say() { printf '%s\n' "$1" >&4; }
# A SIGTERM to the running program: it ends within a few seconds, through its exit path.
sigterm_ends() {   # name, output
  kill -TERM "$pid"
  wait_end "$pid"
  exec 4>&-
  if [ "$rc" = 0 ] && no_report "$2"; then pass "$1"; else fail "$1: exit $rc"; tail -3 "$2"; fi
}
webver='<cmd action="read_webversion"/>'

# CSI without a name: its dialog stays open, no one answers it.
start_program csi.out
say CSI
wait_for csi.out "Running CSI Velmora" || { fail "the CSI dialog was not opened"; tail -3 csi.out; }
code=$(curl -s -m 20 -o web.txt -w '%{http_code}' -G --data-urlencode "xml=$webver" "$url")
if [ "$code" = 200 ] && grep -q '<resp action="read_webversion" error="0">' web.txt && ! grep -q "No files chosen" csi.out; then
  pass web_answered_while_a_dialog_is_open
else
  fail "web_answered_while_a_dialog_is_open: $code"; tail -3 csi.out
fi
# The clock task's seconds since start move on while the dialog stays open.
say "GETB 4890"
wait_for csi.out "GETB\(4890\) = "
first=$(grep -oE "GETB\(4890\) = [0-9]+" csi.out | head -1 | grep -oE "[0-9]+$")
later=$first
# Asked again every half second until an answer is past the first one.
moved_on() {
  say "GETB 4890"
  sleep 0.5
  later=$(grep -oE "GETB\(4890\) = [0-9]+" csi.out | tail -1 | grep -oE "[0-9]+$")
  [ -n "$first" ] && [ -n "$later" ] && [ "$later" -gt "$first" ]
}
wait_until moved_on
if [ -n "$first" ] && [ -n "$later" ] && [ "$later" -gt "$first" ] && ! grep -q "No files chosen" csi.out; then
  pass timers_and_session_run_while_a_dialog_is_open
else
  fail "timers_and_session_run_while_a_dialog_is_open: ${first:-none} then ${later:-none}"; tail -3 csi.out
fi
sigterm_ends sigterm_ends_the_program_while_a_dialog_is_open csi.out

# The folder picker, opened inside a web request: that request waits for it; the next one is
# answered as busy at once; a SIGTERM cancels the picker and the program ends.
start_program folder.out
pick='<cmd action="win_opendirectory" acct="50" auth="93516" directory="/tmp"/>'
curl -s -m 60 -o /dev/null --data-urlencode "xml=$pick" "$url" &
picker=$!
busy=""
# Asked until the picker holds the server (the picker's request may still be on its way).
answered_busy() {
  busy=$(curl -s -m 20 -o busy.txt -w '%{http_code}' -G --data-urlencode "xml=$webver" "$url")
  [ "$busy" = 503 ]
}
wait_until answered_busy
if [ "$busy" = 503 ]; then
  pass web_busy_while_a_request_holds_a_dialog
else
  fail "web_busy_while_a_request_holds_a_dialog: $busy"; tail -3 folder.out
fi
sigterm_ends sigterm_ends_the_program_while_a_request_holds_a_dialog folder.out
wait "$picker"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
