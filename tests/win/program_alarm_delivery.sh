#!/usr/bin/env bash
# Alarm delivery as a user sets it up in the real program, headless: a test alarm routed to
# network channel 1 (XML records to a receiver on this machine), to phone 1 and to the printer.
# The receiver, a separate process, parses every record with Python's XML parser and
# acknowledges it; the modem and printer ports of the simulated controller print the report lines
# on the console.  Each channel delivers the alarm once, and the log reads it as sent on each.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

# The receiver: one record per connection or more, each parsed and answered with its reference.
cat > receiver.py <<'PY'
import socket, sys, xml.etree.ElementTree as ET
srv = socket.socket()
srv.bind(("127.0.0.1", 0))
srv.listen(8)
open("port.txt", "w").write(str(srv.getsockname()[1]))
log = open("records.txt", "w", buffering=1)
while True:
    conn, _ = srv.accept()
    data = b""
    while b"</alarm>" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            break
        data += chunk
    if b"</alarm>" in data:
        doc = data[: data.index(b"</alarm>") + 8]
        try:
            root = ET.fromstring(doc)
            log.write("record ref=%s xmit=%s store=%s status=%s\n" % (
                root.findtext("ref"), root.findtext("xmitNum"), root.findtext("storeName"),
                root.findtext("status")))
            log.write("ipAddr %s\n" % root.findtext("ipAddr"))
            conn.sendall(('noise<ack ref="%s"/>' % root.findtext("ref")).encode())
        except ET.ParseError as e:
            log.write("malformed %s\n" % e)
    conn.close()
PY
python3 receiver.py & receiver=$!
trap 'kill $receiver 2>/dev/null; rm -rf "$work"' EXIT
wait_until test -s port.txt
port=$(cat port.txt)
# The web server listens on a port of the test's choosing, not the first free one from 8080.
web_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export QZ817_WEB_PORT=$web_port

mkfifo in.fifo
bounded "$bin" < in.fifo > out.txt 2>&1 & pid=$!
exec 4> in.fifo
cat >&4 <<SESSION
PUTS 4829 = Fish & Chip <1>
PUTVAL 7611 = 2
PUTVAL 7591 = 1
PUTVAL 7110 13 1 = 1
PUTVAL 7110 16 1 = 1
PUTVAL 7110 20 1 = 1
PUTVAL 7111 13 = 0
PUTVAL 7111 16 = 0
PUTVAL 7111 20 = 0
PUTVAL 5014 1 1 = 1
PUTVAL 5014 4 1 = 1
PUTVAL 5014 8 1 = 1
PUTS 5012 1 = 5551234
PUTS 5012 4 = 127.0.0.1
PUTVAL 5039 4 = 2
PUTVAL 4999 4 = $port
ALARMS 72 0 0 0 1
SESSION
# Delivered on all three channels: the receiver's record and the end line of two reports; then
# the log reads the alarm as sent on each channel.
dashes=$(printf '%.0s-' $(seq 80))
delivered() { [ "$(grep -c '^record' records.txt 2>/dev/null)" -ge 1 ] && [ "$(grep -cx -- "$dashes" out.txt)" -ge 2 ]; }
wait_until delivered
for c in 1 4 8; do ask_until "GETVAL 7018 1 $c" "\(7018,1,$c\) = 1$"; done
say "GETVAL 7000"
exec 4>&-
wait $pid; rc=$?
[ "$rc" = 0 ] && pass exit || fail "exit $rc"

records=$(grep -c '^record' records.txt)
[ "$records" = 1 ] && pass "one record" || fail "records: $records"
grep -q "^malformed" records.txt && fail "a malformed record" || pass "well-formed"
grep -qF 'record ref=1 xmit=1 store=Fish & Chip <1> status=active' records.txt && pass "record contents" \
  || { fail "record contents"; cat records.txt; }
[ "$(grep -cx -- "$dashes" out.txt)" = 2 ] && pass "two reports" || fail "reports: $(grep -cx -- "$dashes" out.txt)"
grep -qE "^ipAddr .*:$web_port\$" records.txt && pass "the record names the web port" \
  || { fail "the record names the web port $web_port"; grep ipAddr records.txt; }
# The heading of each report ends with the software version in column 80.
[ "$(tr -d '\r' < out.txt | grep -cE '^.{60,}Version [A-Z0-9][0-9]{2}\.[0-9]{3}$')" = 2 ] && pass "reports name the version" \
  || { fail "reports name the version"; grep -a "Version" out.txt; }
[ "$(grep -c 'Testing Printer' out.txt)" = 1 ] && pass "printer test line" || fail "printer test line"
# The printer's report follows its test line: eight lines each, the last the dashes.
awk -v d="$dashes" '/Testing Printer/ {t = NR} $0 == d {n++; if (n == 2 && t == 0) bad = 1} END {exit bad}' out.txt \
  && pass "printer test line first" || fail "printer test line first"
for c in 1 4 8; do
  grep -qE "GETVAL\(7018,1,$c\) = 1$|\(7018,1,$c\) = 1$" out.txt && pass "delivered on channel $c" \
    || { fail "delivered on channel $c"; grep "7018" out.txt; }
done
grep -qE "\(7000\) = 1$" out.txt && pass "one log entry" || { fail "one log entry"; grep "7000" out.txt; }

if [ "$fails" != 0 ]; then tail -60 out.txt; fi
echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
