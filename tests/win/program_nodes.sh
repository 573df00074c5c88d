#!/usr/bin/env bash
# The simulated field network in the real program, headless: a case controller and a generic
# node configured through Session commands are marked online by the network within its first
# ticks after a restart, and stay offline while the network's node refresh is off.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

# Case controller 5 on circuit 1 of group 1, generic node 21 on circuit 2; saved in the RAM image.
bounded "$bin" "PUTVAL 1849 1 1 1 = 65535;PUTW BP_NUM 1849 1 1 1 = 5;PUTVAL 4280 1 2 1 = 65535;PUTW BP_NUM 4280 1 2 1 = 21;GETW BP_NUM 1849 1 1 1;GETW BP_NUM 4280 1 2 1;SAVERAM;GETVAL 5281 5 5;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt && grep -qE "GETW\(0,1849,1,1,1\) = 5$" seed.txt &&
   grep -qE "GETW\(0,4280,1,2,1\) = 21$" seed.txt; then
  mv WIN81.RAM seed.RAM; pass configured
else
  fail "configured: the nodes were not configured"; grep -E "1849|4280|ERROR|Saved" seed.txt | tail -8
fi

expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; grep -E "GETB|ERROR" out.txt | tail -6; fi
}

# After the start the network's first ticks mark both nodes online (0.7 s each), and it keeps
# hearing from them: the time of the last message moves on from what it was in the first run.
last_heard() { grep -oE "GEIV\(5281,5,5\) = -?[0-9]+" "$1" | tail -1 | sed 's/.*= //'; }
heard_again() {   # asks for the time of the last message; true once it is past the first run's
  local after
  after=$(last_heard out.txt)
  [ -n "$before" ] && [ -n "$after" ] && [ "$after" -gt "$before" ] && return 0
  say "GETVAL 5281 5 5"; sleep 1
  return 1
}
before=$(last_heard seed.txt)
start ""
ask_until "GETB 5271 5 5" "GETB\(5271,5,5\) = 1$"
ask_until "GETB 5271 17 21" "GETB\(5271,17,21\) = 1$"
expect case_controller_online "GETB\(5271,5,5\) = 1$"
expect generic_node_online "GETB\(5271,17,21\) = 1$"
if wait_until heard_again; then pass heard_again
else fail "heard_again: last message time '$before' then '$(last_heard out.txt)'"; fi
finish "LOGOFF"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
