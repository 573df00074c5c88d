#!/usr/bin/env bash
# Start-up of the real program (release build) with a fully configured database in the RAM image:
# the time from process start to the first Session command having run (LOGOFF ends the program).
# Target: 300 ms or less (the best and the median of 7 runs).
set -u
bin=$(realpath "${1:-build/win/qz817}")
writer=$(realpath "${2:-build/bench/bench_dbstartup}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI"
"$writer" --write-image "$work" > /dev/null 2>&1 || { echo "the RAM image could not be written"; exit 1; }
out=$(cd "$work" && "$bin" LOGOFF 2>&1)
case "$out" in
  *"params from WIN81.RAM"*) ;;
  *) echo "the RAM image was not restored:"; echo "$out"; exit 1 ;;
esac
# Each run's wall time and the processor time of all its threads (user and system), in ms: on a
# loaded machine the wall time waits for processors, the processor time does not.
TIMEFORMAT='%3R %3U %3S'
RUNS=7
walls=()
cpus=()
for _ in $(seq "$RUNS"); do
  read -r real user sys < <({ time (cd "$work" && "$bin" LOGOFF > /dev/null 2>&1); } 2>&1)
  walls+=("$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')")
  cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')")
done
# The runs' exits left nothing that a start from the same image refuses as another image's: a
# history it cannot continue is said at the start instead.
out=$(cd "$work" && "$bin" LOGOFF 2>&1)
case "$out" in
  *"belongs to another RAM image"*) echo "a start refused the history kept by the runs before:"; echo "$out"; exit 1 ;;
esac
# The best and the median of the runs.
best_median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%d ms best, %d ms median", v[1], v[int((NR + 1) / 2)] }'; }
# The machine's load while it ran: the target holds for a machine at load 10 or less; above it
# the wall time measures the wait for a processor more than the start-up.
read -r load1 _ < /proc/loadavg
echo "start-up from a fully configured RAM image to the first Session command: $(best_median "${walls[@]}") of $RUNS (target 300 ms)"
# The load average counts the whole machine's processors; nproc counts only those this run may
# use (fewer when it is pinned with taskset), so both are said.
echo "load average during the runs: $load1 on a machine of $(nproc --all) processors, $(nproc) of them allowed to this run (the target holds at load 10 or less)"
echo "processor time of the start-up (user and system, all threads): $(best_median "${cpus[@]}") of $RUNS"
