#!/usr/bin/env bash
# The program idle with its main window open (release build, offscreen): the share of one core it
# uses over ten seconds once the start-up has settled.  Target: under 1 %.
set -u
bin=$(realpath "${1:-build/win/qz817}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI"
cd "$work" || exit 1
"$bin" > /dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null; }
first=$(ticks)
if [ -z "$first" ]; then echo "the program ended before it went idle"; exit 1; fi
sleep 10
last=$(ticks)
kill -INT "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
hz=$(getconf CLK_TCK)
awk -v t=$((last - first)) -v hz="$hz" 'BEGIN {
  printf "idle with the main window open: %.2f %% of a core over 10 s (target: under 1 %%)\n", 100 * t / hz / 10 }'
