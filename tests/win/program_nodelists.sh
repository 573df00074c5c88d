#!/usr/bin/env bash
# The generic-node download list in the real program, by keys: two generic nodes with a device
# description, marked on Communications → Field Nodes → Initialize Generic Nodes and started
# from its first row, are each initialised through the simulated network (status 1 and a time),
# and the status list turns to the generic nodes.  The keys go
# through the window's keyboard mapping (QZ817_KEYS); the results are read with Session commands
# once the keys are typed.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

# Generic nodes at positions 1 and 2 (addresses 21 and 22) on circuit 2 of group 1, both given
# device slot 1; saved in the RAM image.
bounded "$bin" "PUTVAL 4280 1 2 1 = 65535;PUTW BP_NUM 4280 1 2 1 = 21;PUTVAL 4280 1 2 2 = 65535;PUTW BP_NUM 4280 1 2 2 = 22;PUTS 4201 1 = QZ2CC303_010x;PUTS 4203 1 = qz2cc303.edf;PUTVAL 4200 BPINDEX 1 = 1;PUTVAL 4200 BPINDEX 2 = 1;PUTS 4657 BPINDEX 1 = Case A;PUTS 4657 BPINDEX 2 = Case B;GETVAL 4200 BPINDEX 2;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt && grep -qE "GEIV\(4200,BPINDEX,2\) = 1$" seed.txt; then
  mv WIN81.RAM seed.RAM; pass seeded
else
  fail "seeded: the nodes were not configured"; grep -E "4200|4280|ERROR|Saved" seed.txt | tail -8
fi

expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; grep -E "GE|ERROR|Initiali" out.txt | tail -6; fi
}

login="F2,9,3,5,1,6,Enter,5,0,Enter,@idle"
# Main menu: right column, down to Communications; Field Nodes; Initialize Generic Nodes.
to_init_list="Right,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Down,Enter,@idle"
# On the list: mark the two node rows, then up to the start row.
mark_and_start="Down,Enter,Down,Enter,Up,Up,Up,Enter"

# Both nodes initialised, one after the other: the test waits for the second.
start "$login,$to_init_list,$mark_and_start"
wait_out "QZ817_KEYS typed"
ask_until "GETVAL 4668 BPINDEX 2" "GEIV\(4668,BPINDEX,2\) = 1$"
finish "$(printf 'GETVAL 4697 BPINDEX 1\nGETVAL 4697 BPINDEX 2\nGETVAL 4668 BPINDEX 1\nGETVAL 4668 BPINDEX 2\nGETVAL 4669 BPINDEX 2\nGETVAL 4873\nLOGOFF')"
expect first_marked "GEIV\(4697,BPINDEX,1\) = 1$"
expect second_marked "GEIV\(4697,BPINDEX,2\) = 2$"
expect first_initialised "GEIV\(4668,BPINDEX,1\) = 1$"
expect second_initialised "GEIV\(4668,BPINDEX,2\) = 1$"
expect second_stamped "GEIV\(4669,BPINDEX,2\) = [1-9][0-9]+$"
expect status_list_of_generic_nodes "GEIV\(4873\) = 22$"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
