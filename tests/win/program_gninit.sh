#!/usr/bin/env bash
# Generic-node initialisation in the real program, by keys over the simulated network: the
# marked nodes are initialised and the message line ends in "Operation Successful"; closing the
# main window during the run asks "Initialization Warning" (No goes on, Yes ends the program),
# with no run it asks nothing of the kind; with the network's node refresh off the nodes go
# offline, the run stamps them failed without a message, and once the network hears from them
# again a retry initialises them.  The message line is read from the console (QZ817_MSGLINE),
# the results with Session commands.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 QZ817_MSGLINE=1

# Generic nodes at positions 1 and 2 (addresses 21 and 22) on circuit 2 of group 1, both given
# device slot 1; saved in the RAM image.
bounded "$bin" "PUTVAL 4280 1 2 1 = 65535;PUTW BP_NUM 4280 1 2 1 = 21;PUTVAL 4280 1 2 2 = 65535;PUTW BP_NUM 4280 1 2 2 = 22;PUTS 4201 1 = QZ2CC303_010x;PUTS 4203 1 = qz2cc303.edf;PUTVAL 4200 BPINDEX 1 = 1;PUTVAL 4200 BPINDEX 2 = 1;PUTS 4657 BPINDEX 1 = Case A;PUTS 4657 BPINDEX 2 = Case B;GETVAL 4200 BPINDEX 2;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt && grep -qE "GEIV\(4200,BPINDEX,2\) = 1$" seed.txt; then
  mv WIN81.RAM seed.RAM; pass seeded
else
  fail "seeded: the nodes were not configured"; grep -E "4200|4280|ERROR|Saved" seed.txt | tail -8
fi

# A run of two generic nodes pauses a second before each part; Session lines wait for the run.
expect() {   # name, pattern: shown by the run, waited for while it runs
  if wait_out "$2"; then pass "$1"; else fail "$1: no '$2'"; grep -E "GE|ERROR|MSG" out.txt | tail -8; fi
}
reject() {   # name, pattern
  if grep -qE -- "$2" out.txt; then fail "$1: '$2' seen"; grep -E -- "$2" out.txt | head -3; else pass "$1"; fi
}
login="F2,9,3,5,1,6,Enter,5,0,Enter,@idle"
# Main menu: right column, down to Communications; Field Nodes; Initialize Generic Nodes.
to_init_list="Right,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle"
# On the list: mark the two node rows, then up to the start row.
mark_and_start="Down,Enter,Down,Enter,Up,Up,Up,Enter"

# Main menu: Authorization, Audit Trail; the LCD's text printed.
to_audit="Home,@idle,Down,Down,Down,Down,Enter,@idle,Down,Enter,@idle,@lcd"

# 1. Both nodes initialised one after the other; once the run is over (the keys wait for the
#    test's file "run.over"), the audit trail holds an "Initialize Generic" entry for each with
#    its address and name.
rm -f run.over
start "$login,$to_init_list,$mark_and_start,@file:run.over,$to_audit"
ask_until "GETVAL 4668 BPINDEX 2" "GEIV\(4668,BPINDEX,2\) = 1$"
wait_out "MSGLINE Operation Successful"
touch run.over
finish "$(printf 'GETVAL 4668 BPINDEX 1\nLOGOFF')"
expect first_initialised "GEIV\(4668,BPINDEX,1\) = 1$"
expect second_initialised "GEIV\(4668,BPINDEX,2\) = 1$"
expect run_successful "MSGLINE Operation Successful"
expect audit_initialize_generic "LCD\|.*Initialize Generic"
expect audit_first_node "LCD\|.*Addr:21 Case A"
expect audit_second_node "LCD\|.*Addr:22 Case B"

# 2. The main window closed while the nodes are initialised asks "Initialization Warning":
#    answered No, the program and the run go on and both nodes are initialised; answered Yes,
#    the program ends (the database warning that follows answered No).  With no initialisation
#    running, closing asks no such warning.
QZ817_MSGBOX=no start "$login,$to_init_list,$mark_and_start,Close,+500"
ask_until "GETVAL 4668 BPINDEX 2" "GEIV\(4668,BPINDEX,2\) = 1$"
finish "$(printf 'GETVAL 4668 BPINDEX 1\nLOGOFF')"
expect close_during_the_run_asks "MSGBOX \[Initialization Warning\] Controllers are being initialized\."
expect no_keeps_the_run_first "GEIV\(4668,BPINDEX,1\) = 1$"
expect no_keeps_the_run_second "GEIV\(4668,BPINDEX,2\) = 1$"
# The keys after the close would take a minute more: the program ends long before.
QZ817_MSGBOX=yes,no start "$login,$to_init_list,$mark_and_start,Close,+60000"
finish ""
expect yes_asks "MSGBOX \[Initialization Warning\]"
reject yes_ends_the_program "QZ817_KEYS typed"
QZ817_MSGBOX=no start "$login,@idle,Close,+60000"
finish ""
reject idle_close_asks_nothing "Initialization Warning"
expect idle_close_ends_the_program "MSGBOX \[Database Warning\]"
reject idle_close_ends_before_the_keys "QZ817_KEYS typed"

# 3. The network stops hearing from the nodes (its node refresh off) and the watchdog takes them
#    offline after their 1 s time-out: the run stamps both failed without a message to them.
#    Once the refresh is on again the nodes are heard (the keys wait for the test's file "online"
#    until then), and the same run from the keys completes.
rm -f online
QZ817_MSGBOX=ok start "$login,$to_init_list,$mark_and_start,@file:online,Home,@idle,$to_init_list,$mark_and_start,@idle" \
  "PUTVAL 4932 = 0;PUTVAL 4896 17 = 1;PUTVAL 4936 = 7"
if ask_until "GETVAL 4669 BPINDEX 2" "GEIV\(4669,BPINDEX,2\) = [1-9][0-9]+$"; then
  say "GETB 5271 17 21"; say "GETVAL 4668 BPINDEX 1"; say "GETVAL 4668 BPINDEX 2"
  expect offline_shown "GETB\(5271,17,21\) = [02]$"
  expect first_failed "GEIV\(4668,BPINDEX,1\) = 0$"
  expect second_failed "GEIV\(4668,BPINDEX,2\) = 0$"
  reject no_message_to_an_offline_node "MSGLINE Wait\.\.\.writing to Generic"
  say "PUTVAL 4932 = 7"
  ask_until "GETB 5271 17 21" "GETB\(5271,17,21\) = 1$"
else
  fail "offline run: the second node was never stamped"
fi
touch online
ask_until "GETVAL 4668 BPINDEX 2" "GEIV\(4668,BPINDEX,2\) = 1$"
finish "$(printf 'GETB 5271 17 21\nGETVAL 4668 BPINDEX 1\nLOGOFF')"
expect online_again "GETB\(5271,17,21\) = 1$"
expect retry_first_initialised "GEIV\(4668,BPINDEX,1\) = 1$"
expect retry_second_initialised "GEIV\(4668,BPINDEX,2\) = 1$"
expect retry_ends_successful "MSGLINE Operation Successful"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
