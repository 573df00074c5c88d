#!/usr/bin/env bash
# The refrigeration structure built and taken down in the real program, headless, through Session
# commands on standard input (console mirrored to standard output): a rack's group count, a
# group's compressors and circuits, a refused sixth group, and the rack removed again.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1
expect() {   # name, the output line that must appear (fixed text)
  if grep -qF -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; fi
}
# name, the trace text of a get, how many numbers other than 0 its value must hold
expect_count() {
  line=$(grep -F -- "$2" out.txt | head -1)
  n=$(echo "${line#*= }" | tr ' .' '\n\n' | grep -c '^[1-9][0-9]*$')
  if [ "$n" = "$3" ]; then pass "$1"; else fail "$1: $n points in '$line', not $3"; fi
}

cat > in.txt <<'SESSION'
PUTVAL 1010 1 = 2
PUTVAL 1201 1 = 4
PUTVAL 1301 2 = 3
GETVAL 1008
GETB 1011 1 ALL
GETB 1807 1 ALL
GETB 1839 2 RANGE 1 3 1
GETB 1841 2 RANGE 1 3
PUTVAL 1010 2 = 4
PUTVAL 1010 1 = 0
GETVAL 1002
GETB 1011 1 ALL
GETBP SI
GETBP RO
GETBP OI
GETBP VO
SESSION
bounded "$bin" < in.txt > out.txt 2>&1
rc=$?
[ "$rc" = 0 ] && pass exit || fail "exit $rc"

# One rack with suction groups 1 and 2.
expect rack "refr_num_of_racks                GEIV(1008) = 1"
expect groups "refr_sctn_grp_index              GETB(1011,1,ALL) = 1 2 0 0 0"
# Four compressor outputs; three circuits of group 2, each with a case sensor and a relay.
expect_count compressors "GETB(1807,1,ALL)" 4
expect_count case_sensors "GETB(1839,2,RANGE(1,3),1)" 3
expect_count relays "GETB(1841,2,RANGE(1,3))" 3
# A sixth group in the unit is refused.
expect sixth_group "ERROR(VAL): refr_num_of_sctn_grps_per_rack   PIV (1010,2) = 4"
# The rack removed: no group, and no point of any of the four I/O kinds is left.
expect no_groups "refr_num_of_sctn_groups          GEIV(1002) = 0"
expect no_slots "refr_sctn_grp_index              GETB(1011,1,ALL) = 0 0 0 0 0"
for kind in SI RO OI VO; do
  line=$(grep -F "GEBP($kind, \"\")" out.txt | tail -1)
  if [ -n "$line" ] && [ -z "$(echo "${line#*=}" | tr -d ' ')" ]; then pass "no_$kind"; else fail "no_$kind: '$line'"; fi
done

if [ "$fails" != 0 ]; then tail -30 out.txt; exit 1; fi
