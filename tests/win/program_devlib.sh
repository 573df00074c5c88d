#!/usr/bin/env bash
# The device library in the real program, from an empty database folder: the device list from the
# built-in archive and from a newer list in the folder, a node given a device slot through the
# Session, the slot loaded again after a restart, and a description on disk that is no longer one.
set -u
bin=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
run() { bounded "$bin" "$1" < /dev/null 2>&1; }
has() {   # name, output, extended pattern
  if grep -qE -- "$3" <<<"$2"; then pass "$1"; else fail "$1: no '$3'"; grep -E "GE|Load|ERROR|error" <<<"$2" | tail -8; fi
}
hasnt() {
  if grep -qE -- "$3" <<<"$2"; then fail "$1: found '$3'"; else pass "$1"; fi
}

# The list from the archive: eight entries, sorted case-blind by name, every one shown.
out=$(run "GETVAL 4232;GETS 4234 1;GETS 4234 8;GETVAL 4238 8;LOGOFF")
has archive_count "$out" 'GEIV\(4232\) = 8$'
has archive_sorted_first "$out" 'GETS\(4234,1\) = Lennox-010x'
has archive_sorted_last "$out" 'GETS\(4234,8\) = ZA-ZO750-010x'
has archive_shown "$out" 'GEIV\(4238,8\) = 1$'

# Slot 1 named for the first case controller, then given to node 7: the description loads and
# the node takes its defaults (its first row, the main switch, is on) and one alarm per device
# alarm.
out=$(run "PUTS 4201 1 = QZ2CC303_010x;PUTS 4203 1 = qz2cc303.edf;PUTVAL 4200 BPINDEX 7 = 1;GETVAL 4200 BPINDEX 7;GETVAL 4220 BPINDEX 7;GETVAL 4219 BPINDEX 7;GETS 4207 1;SAVERAM;LOGOFF")
hasnt slot_put_taken "$out" 'ERROR.*PIV \(4200'
has node_slot "$out" 'GEIV\(4200,BPINDEX,7\) = 1$'
has node_default "$out" 'GEIV\(4220,BPINDEX,7\) = 1$'
has node_alarm_list "$out" 'GEIV\(4219,BPINDEX,7\) = 1$'
has pvcs_rev "$out" 'GETS\(4207,1\) = 1\.3'

# After a restart from the RAM image the node keeps its slot and the database its list.
out=$(run "GETVAL 4200 BPINDEX 7;GETS 4207 1;GETVAL 4232;LOGOFF")
has restart_slot "$out" 'GEIV\(4200,BPINDEX,7\) = 1$'
has restart_keeps_list "$out" 'GEIV\(4232\) = 8$'

# A newer description on disk that is no description: a fresh slot naming it is refused with 6,
# and node 8 keeps its slot and its alarm list.
grep -v '<EDF_FILE_VERSION>' "$src/system/devices/qz2cc303.edf" > qz2cc303.edf
touch -d '+1 hour' qz2cc303.edf
out=$(run "PUTS 4201 2 = ZAZO750_010x;PUTS 4203 2 = zazo750.edf;PUTVAL 4200 BPINDEX 8 = 2;PUTS 4201 3 = QZ2CC303_010x;PUTS 4203 3 = qz2cc303.edf;PUTVAL 4200 BPINDEX 8 = 3;GETVAL 4200 BPINDEX 8;GETVAL 4219 BPINDEX 8;LOGOFF")
has refused "$out" 'ERROR\(VAL\): octl_generic_file_idx +PIV \(4200,BPINDEX,8\) = 3'
has keeps_slot "$out" 'GEIV\(4200,BPINDEX,8\) = 2$'
has keeps_alarms "$out" 'GEIV\(4219,BPINDEX,8\) = 1$'
rm -f qz2cc303.edf

# A newer list of three rows in the folder, with the database's list emptied, gives those three,
# and an emergency file there joins them.
cat > device.lst <<'LIST'
<VELMORA DEVICE LIB REVISION> 9.99
<LST_FILE_LAYOUT_TYPE> 2
<START>
MODEL NAME CAT SUB VER FILE INFO
AAA   Alpha  1 0 010x aaa.edf  First,,,,,,,
BBB   beta   1 0 010x bbb.edf  Second,,,,,,,
CCC   Gamma  2 0 010x ccc.edf  Third,,,,,,,
<END>
LIST
cat > spare.emf <<'EMF'
<EDF_FILE_LAYOUT_TYPE> 1
<BASICINFO_SECTION_START>
<MODEL> SPARE
<CATEGORY> 1
<SUBCATEGORY> 0
<VERSION> 010x
<BASICINFO_SECTION_END>
EMF
rm -f WIN81.RAM
out=$(run "GETVAL 4232;GETS 4234 1;GETS 4234 2;GETS 4234 3;GETS 4234 4;GETS 4237 4;LOGOFF")
has folder_count "$out" 'GEIV\(4232\) = 4$'
has folder_first "$out" 'GETS\(4234,1\) = Alpha-010x'
has folder_case_blind "$out" 'GETS\(4234,2\) = beta-010x'
has emergency_entry "$out" 'GETS\(4237,[1-4]\) = Emergency'

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
