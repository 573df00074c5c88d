#!/usr/bin/env bash
# Display names and the graph's settings as a user meets them in a fresh program: a unit without
# a name of its own reads as its display name, and a graph start put between minutes reads back
# on the minute of the display rate.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
out=$(bounded "$bin" "GETS 3007 3;PUTI 9072 = 1772384410;GETI 9072;LOGOFF" < /dev/null 2>&1); rc=$?
if [ "$rc" != 0 ]; then fail "exit $rc"; echo "$out" | tail -5; fi
if grep -qE 'GETS\(3007,3\) = Unit 3(\\0)?$' <<<"$out"; then pass unit_display_name
else fail "unit_display_name"; grep "3007" <<<"$out"; fi
if grep -qE 'GETI\(9072\) = 1772384400$' <<<"$out"; then pass graph_start_on_the_minute
else fail "graph_start_on_the_minute"; grep "9072" <<<"$out"; fi
echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
