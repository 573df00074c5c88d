#!/usr/bin/env bash
# The time of CI's run: `make test` from a clean clone of the current commit, on two cores.
#
#   bench/ci_time.sh [--cores LIST] [--keep] [SCRATCH]
#       Clones HEAD into SCRATCH (a fresh temporary folder by default), then, pinned to the cores
#       (taskset -c 0,1 by default), builds as `make test` does (`make build-test`) and runs the
#       tests (`make test`, whose build step then has nothing left to do).  Prints the build time,
#       the test time and their sum.  The compiler cache is off, as on a fresh CI machine.  The
#       packages must be installed (`make deps`).  The clone is removed at the end unless --keep.
#
#   bench/ci_time.sh --estimate [BUILD_DIR] [--cores N] [--sample K] [--tests-log FILE]
#       A cheaper forecast from a tree already built and tested (build-test by default): the
#       build's step times from ninja's log shared out over N cores (2 by default), and the tests'
#       times from the last run's log (or --tests-log: a saved console output of ctest), scheduled
#       as `ctest -j N` runs them (the costliest first, RUN_SERIAL tests alone).  A log of a build through the compiler cache holds cache hits
#       (it says how many steps look like them): --sample K then measures the CPU time of every
#       K-th compile, run again without the cache, and counts it K times (bench/ci_estimate.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)

if [ "${1:-}" = "--estimate" ]; then
  shift
  exec python3 "$here/ci_estimate.py" "$@"
fi

cores=0,1
keep=0
scratch=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) scratch=$1; shift ;;
  esac
done
ncores=$(awk -F, '{ n = 0; for (i = 1; i <= NF; i++) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else n++ } print n }' <<< "$cores")

if [ -z "$scratch" ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/qz817-ci.XXXXXX")
elif [ -e "$scratch" ] && [ -n "$(ls -A "$scratch")" ]; then
  echo "ci_time: $scratch is not empty" >&2
  exit 2
fi
[ "$keep" = 1 ] || trap 'rm -rf "$scratch"' EXIT

commit=$(git -C "$src" rev-parse HEAD)
git clone --quiet --no-checkout "$src" "$scratch/qz817"
git -C "$scratch/qz817" checkout --quiet --detach "$commit"

# A fresh machine has no compiler cache.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

cd "$scratch/qz817"
t0=$(date +%s)
taskset -c "$cores" make build-test JOBS="$ncores" > "$scratch/build.log" 2>&1 ||
  { tail -40 "$scratch/build.log"; echo "ci_time: the build failed (log: $scratch/build.log)" >&2; trap - EXIT; exit 1; }
t1=$(date +%s)
status=0
taskset -c "$cores" make test JOBS="$ncores" > "$scratch/test.log" 2>&1 || status=$?
t2=$(date +%s)

steps=$(grep -c -v '^#' build-test/.ninja_log || true)
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
echo "commit $commit on cores $cores ($ncores), $steps build steps"
echo "build: $(mmss $((t1 - t0)))"
echo "tests: $(mmss $((t2 - t1)))"
echo "total: $(mmss $((t2 - t0)))"
if [ "$status" != 0 ]; then
  grep -E "tests passed|tests failed|^\s+[0-9]+ - " "$scratch/test.log" | tail -20
  echo "ci_time: make test failed (log: $scratch/test.log)" >&2
  trap - EXIT
  exit 1
fi
