#!/usr/bin/env bash
# Log-in in the running program as a user types it: F2 opens the authorization dialog, the code
# and the account are typed with Enter after each, and after the second's keyboard lock a
# settings screen takes a change that needs the log-in: the hours of the first manager override,
# reached from the main menu through the store information menu.  The keys go through the
# window's keyboard mapping (QZ817_KEYS); the results are read with Session commands once the
# keys are typed.  Every run starts from the same RAM image, which holds one manager override.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

bounded "$bin" "PUTVAL 5600 = 1;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt; then mv WIN81.RAM seed.RAM; pass seeded
else fail "seeded: the RAM image was not saved"; tail -6 seed.txt; fi

run_keys() {   # keys, Session lines to run after them; output in out.txt
  start "$1"
  finish "$2"
}
expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; tail -6 out.txt; fi
}

to_override_hours="Down,Right,Enter,Enter,Right,Right"
run_keys "F2,9,3,5,1,6,Enter,5,0,Enter,@idle,$to_override_hours,8,Enter,@idle" \
         "$(printf 'GETB 4828 1\nGETW 4849 1\nGETW 5105 1\nGETVAL 5603 1')"
expect logged_in_as_supervisor "GETB\(4828,1\) = 0"
expect account_level "GETW\(4849,1\) = 306$"
expect logon_log "GETW\(5105,1\) = 306$"
expect settings_taken_after_log_in "\(5603,1\) = 8$"

# A wrong account: view only, and the settings screen keeps its value (the default, 1).
run_keys "F2,9,3,5,1,6,Enter,5,1,Enter,@idle,Esc,$to_override_hours,8,Enter,@idle" \
         "$(printf 'GETB 4828 1\nGETW 4849 1\nGETVAL 5603 1')"
expect wrong_account_view_only "GETB\(4828,1\) = 7"
expect wrong_account_not_logged "GETW\(4849,1\) = 0$"
expect settings_refused "\(5603,1\) = 1$"
# A log-in lasts one run: logged in as supervisor and saved (the RAM image, and a database file of
# the same), the next start begins logged off whichever way it starts, a plain start from the
# image or "LOAD PLANT"; the settings screen then refuses the change until a log-in.
run_keys "F2,9,3,5,1,6,Enter,5,0,Enter,@idle" "$(printf 'GETB 4828 1\nSAVERAM')"
expect saved_logged_in "GETB\(4828,1\) = 0"
cp WIN81.RAM seed.RAM
cp WIN81.RAM PLANT.S81
for how in plain "LOAD PLANT"; do
  [ "$how" = plain ] && args="" || args=$how
  start "Esc,$to_override_hours,8,Enter,@idle" "$args"
  finish "$(printf 'GETB 4828 1\nGETW 4849 1\nGETVAL 5603 1')"
  name=${how// /_}
  expect "${name}_start_logged_off" "GETB\(4828,1\) = 7"
  expect "${name}_start_no_account" "GETW\(4849,1\) = 0$"
  expect "${name}_start_refuses_the_change" "\(5603,1\) = 1$"
done
exit $((fails > 0))
