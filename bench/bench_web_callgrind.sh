#!/usr/bin/env bash
# Instructions per request of the in-process request cycle (bench_web's read_webversion), counted
# by callgrind: a figure that a loaded machine does not move, beside the benchmark's processor
# time.  Two runs of different lengths are counted and their difference is divided by the
# difference of their request counts, so start-up and the benchmark's own set-up drop out.
# Usage: bench/bench_web_callgrind.sh [bench_web] [benchmark name]
set -u
bin=$(realpath "${1:-build/bench/bench_web}")
name=${2:-BM_request_cycle_read_webversion}
if ! command -v valgrind > /dev/null; then
  echo "valgrind is missing (Debian package valgrind; make bench installs it)"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Instructions of the benchmark function (inclusive) and the requests it made.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bin" --benchmark_filter="^$name\$" \
    --benchmark_min_time="$1" > /dev/null 2>&1 || return 1
  callgrind_annotate --inclusive=yes --tree=caller "$work/out" 2> /dev/null | awk -v fn="$name" '
    # The benchmark function itself: its inclusive count.
    $0 ~ "[*] .*" fn "\\(" && !ir { ir = $1 }
    # A caller line of get_xml_data: how often the benchmark called it.
    $0 ~ "< .*" fn "\\(" { pending = $0 }
    $0 ~ "[*] .*get_xml_data\\(" && pending != "" {
      if (match(pending, /\([0-9,]+x\)/)) calls = substr(pending, RSTART + 1, RLENGTH - 3) }
    $0 !~ "<" { if ($0 !~ "get_xml_data") pending = "" }
    END { gsub(",", "", ir); gsub(",", "", calls); print ir, calls }'
}
read -r ir1 n1 < <(count 0.02) || { echo "callgrind failed"; exit 1; }
read -r ir2 n2 < <(count 0.2) || { echo "callgrind failed"; exit 1; }
if [ -z "${n1:-}" ] || [ -z "${n2:-}" ] || [ "$n2" -le "$n1" ]; then
  echo "no request counts found"; exit 1
fi
echo "$name: $(( (ir2 - ir1) / (n2 - n1) )) instructions per request ($n1 and $n2 requests counted)"
