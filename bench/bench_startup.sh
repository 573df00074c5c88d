#!/usr/bin/env bash
# Start-up and idle cost of the real program (release build): the time from process start to the
# first Session command having run (LOGOFF ends the program), and the CPU an idle simulator uses
# over 10 seconds.
set -u
bin=${1:-build/win/qz817}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI"
best=999999
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  (cd "$work" && "$bin" LOGOFF > /dev/null 2>&1)
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$ms" -lt "$best" ] && best=$ms
done
echo "start-up to first Session command: ${best} ms (best of 5)"
(cd "$work" && /usr/bin/time -o "$work/time.txt" -f "%U %S" timeout -s TERM 10 "$bin" > /dev/null 2>&1)
cpu=$(tail -1 "$work/time.txt")
echo "idle for 10 s: user+system $cpu s => $(awk -v u="${cpu% *}" -v s="${cpu#* }" 'BEGIN { printf "%.2f", (u + s) * 10 }') % of one core"
