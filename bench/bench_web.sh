#!/usr/bin/env bash
# The real program's web server (release build), with the load client web_load: read_webversion
# requests per second over loopback with one connection per request (24 clients at once;
# WEB_LOAD_CLIENTS=<n> changes that), the same with heavy requests, a mix of getauth, read_date_time
# and read_val (every answer error="0"), the slowest answer while 110
# and 400 connections send their request one byte per second, and 1,000 connections at once.
set -u
bin=$(realpath "${1:-build/win/qz817}")
load=$(realpath "${2:-build/bench/web_load}")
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
"$load" "$port" 3 "${WEB_LOAD_CLIENTS:-24}"
"$load" "$port" 3 "${WEB_LOAD_CLIENTS:-24}" 20000
"$load" mix "$port" 3 "${WEB_LOAD_CLIENTS:-24}"
"$load" slow "$port" 110 5
"$load" slow "$port" 400 5
"$load" burst "$port" 1000
