#!/usr/bin/env bash
# Log-in in the running program as a user types it: F2 opens the authorization dialog, the code
# and the account are typed with Enter after each, and after the second's keyboard lock the
# settings screen of the main menu's last entry takes a change that needs the log-in.  The keys
# go through the window's keyboard mapping (QZ817_KEYS); the results are read with Session
# commands once the keys are typed.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

run_keys() {   # keys, Session lines to run after them; output in out.txt
  rm -f in.fifo out.txt; mkfifo in.fifo
  QZ817_KEYS=$1 timeout -k 5 30 "$bin" < in.fifo > out.txt 2>&1 &
  local pid=$!
  exec 4> in.fifo
  local i
  for i in $(seq 1 150); do grep -q "QZ817_KEYS typed" out.txt && break; sleep 0.2; done
  printf '%s\n' "$2" >&4
  exec 4>&-
  wait "$pid"
}
expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; tail -6 out.txt; fi
}

run_keys "F2,9,3,5,1,6,Enter,5,0,Enter,+1500,Down,Down,Down,Down,Down,Enter,3,0,0,Enter,+300" \
         "$(printf 'GETB 4828 1\nGETW 4849 1\nGETW 5105 1\nGETVAL 4870')"
expect logged_in_as_supervisor "GETB\(4828,1\) = 0"
expect account_level "GETW\(4849,1\) = 306$"
expect logon_log "GETW\(5105,1\) = 306$"
expect settings_taken_after_log_in "\(4870\) = 300$"

# A wrong account: view only, and the settings screen keeps its value.
run_keys "F2,9,3,5,1,6,Enter,5,1,Enter,+1500,Esc,Down,Down,Down,Down,Down,Enter,3,0,0,Enter,+300" \
         "$(printf 'GETB 4828 1\nGETW 4849 1\nGETVAL 4870')"
expect wrong_account_view_only "GETB\(4828,1\) = 7"
expect wrong_account_not_logged "GETW\(4849,1\) = 0$"
expect settings_refused "\(4870\) = 1200$"
exit $((fails > 0))
