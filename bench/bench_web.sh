#!/usr/bin/env bash
# The real program's web server (release build), with the load client web_load: read_webversion
# requests per second over loopback with one connection per request (24 clients at once;
# WEB_LOAD_CLIENTS=<n> changes that), the same with heavy requests, a mix of a right log-in,
# read_date_time and read_misc (counted as served only when no error code and no refused log-in is
# in the answer), the slowest answer while 110
# and 400 connections send their request one byte per second, 1,000 connections at once, and
# read_list of a suction group's Status tab.
set -u
load=$(realpath "${2:-build/bench/web_load}")
. "$(dirname "$0")/web_program.sh"
"$load" "$port" 3 "${WEB_LOAD_CLIENTS:-24}"
"$load" "$port" 3 "${WEB_LOAD_CLIENTS:-24}" 20000
"$load" mix "$port" 3 "${WEB_LOAD_CLIENTS:-24}"
"$load" slow "$port" 110 5
"$load" slow "$port" 400 5
"$load" burst "$port" 1000
# read_list of a seeded rack's Status tab, counted as served as in the mix.
find_rack_page
"$load" send "$port" 3 "${WEB_LOAD_CLIENTS:-24}" "$rack_xml"
