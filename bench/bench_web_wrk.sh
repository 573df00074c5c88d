#!/usr/bin/env bash
# read_webversion requests per second that the real program's web server (release build) answers
# to wrk with 2 threads and 32 connections over loopback (target: 30,000 or more).  The server
# keeps its limits: it listens on the loopback address, closes each connection after one request
# and hands every request to the main thread, one at a time.  Best of three runs of 5 seconds.
set -u
if ! command -v wrk > /dev/null; then
  echo "wrk is missing (Debian package wrk; make bench installs it)"; exit 1
fi
. "$(dirname "$0")/web_program.sh"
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
