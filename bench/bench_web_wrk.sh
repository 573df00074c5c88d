#!/usr/bin/env bash
# read_webversion requests per second that the real program's web server (release build) answers
# to wrk with 2 threads and 32 connections over loopback (target: 30,000 or more).  The server
# keeps its limits: it listens on the loopback address, closes each connection after one request
# and hands every request to the main thread, one at a time.  Best of three runs of 5 seconds.
set -u
bin=$(realpath "${1:-build/win/qz817}")
if ! command -v wrk > /dev/null; then
  echo "wrk is missing (Debian package wrk; make bench installs it)"; exit 1
fi
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/app/bin" "$work/html"
cp "$bin" "$work/app/bin/qz817"
printf '<webver webversion="1.0" epoch="1293840000"/>' > "$work/html/webver.xml"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cd "$work"
mkfifo in
QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_WEB_PORT=$port QZ817_STDOUT=1 \
  QZ817_SESSION_STDIN=1 app/bin/qz817 < in > out.txt 2> /dev/null &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout 30 grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
  echo "the program did not start"; exit 1
fi
url="http://127.0.0.1:$port/html/xml.cgi?xml=%3Ccmd%20action%3D%22read_webversion%22%2F%3E"
# The reply must be the version, not an error.
if ! curl -s "$url" | grep -q "<version>1.0</version>"; then
  echo "read_webversion gives no version"; exit 1
fi
best=0
errors=""
for _ in 1 2 3; do
  wrk -t2 -c32 -d5s "$url" > wrk.txt 2>&1
  rate=$(awk '/^Requests\/sec:/ { printf "%d", $2 }' wrk.txt)
  grep -q "Non-2xx\|Socket errors" wrk.txt && errors=" ($(grep -h "Non-2xx\|Socket errors" wrk.txt | tr -s ' ' | head -2 | tr '\n' ';'))"
  [ "${rate:-0}" -gt "$best" ] && best=$rate
done
echo "read_webversion with wrk, 2 threads, 32 connections: $best requests/s (best of 3 runs of 5 s)$errors"
