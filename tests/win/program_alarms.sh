#!/usr/bin/env bash
# An alarm posted from the Session as a user would post it reaches the network alarm list of the
# real qz817: the "No dial tone" system alarm (definition 70) is enabled with its action level
# (alms_no_dialtone, 7609, Normal), posted with ALARMS, then cleared.  The record of the list
# (alog_network_data, 7027) is read back ten bytes at a time, the most a trace line shows.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
RECORD_SIZE=125

# Runs the commands (one a line) and prints the first network record as one line of numbers.
network_record() {
  { printf '%s\n' "$@"
    for k in $(seq 1 10 $RECORD_SIZE); do
      last=$((k + 9)); [ $last -gt $RECORD_SIZE ] && last=$RECORD_SIZE
      printf 'GETB 7027 1 RANGE %d %d\n' $k $last
    done
  } | QZ817_SESSION_STDIN=1 bounded "$bin" 2>&1 | tee session.out |
    sed -n 's/^alog_network_data .*GETB(7027,1,RANGE([0-9]*,[0-9]*)) = //p' | tr '\n' ' '
}
# Bytes of the record as text: offset, length; stops at the first zero byte.
field() {
  python3 -c 'import sys
b = [int(x) for x in sys.argv[3:]]
o, n = int(sys.argv[1]), int(sys.argv[2])
s = bytes(b[o:o + n]).split(b"\0")[0]
print(s.decode("latin-1"))' "$1" "$2" $record
}
expect() {   # name, wanted, got
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: got '$3', wanted '$2'"; fi
}

# Disabled (the default level 0), the post is dropped: nothing reaches either list.
record=$(network_record "ALARMS 70 1 0 0 1" "GETB 7000" "GETB 7026")
if grep -q "GETB(7000) = 0$" session.out && grep -q "GETB(7026) = 0$" session.out; then
  pass disabled_alarm_not_logged; else fail disabled_alarm_not_logged; tail -5 session.out; fi

# Enabled at level 2 (Normal) and posted with first index 1: one log entry and one record.
record=$(network_record "GETSECONDS" "PUTB 7609 = 2" "ALARMS 70 1 0 0 1" "GETB 7000" "GETB 7026" "GETB 7610")
set -- $record
if [ $# = $RECORD_SIZE ]; then pass record_read; else fail "record_read: $# bytes"; tail -5 session.out; fi
if grep -q "GETB(7000) = 1$" session.out && grep -q "GETB(7026) = 1$" session.out &&
   grep -q "alms_no_dialtone_stat .*GETB(7610) = 1$" session.out; then
  pass posted_alarm_logged; else fail posted_alarm_logged; tail -5 session.out; fi
# Unit 0, definition 70 (low byte first), active and unacknowledged, indexes 1 0 0.
expect record_head "0 70 0 1 1 0 0" "$(echo $record | cut -d' ' -f1-7)"
# The trip time, least significant byte first, on the controller's clock: within a minute of the
# seconds the program gave just before the post.
trip=$(( ${11} * 16777216 + ${10} * 65536 + ${9} * 256 + ${8} ))
before=$(sed -n 's/^Seconds since 1970 *: //p' session.out)
if [ -n "$before" ] && [ $(( trip - before )) -ge 0 ] && [ $(( trip - before )) -le 60 ]; then
  pass trip_time; else fail "trip_time: $trip, program's clock $before"; fi
# Source line: name column of 17, object column of 15, address column of 6 (" 1" from index 1).
expect source_line "No dial tone      QZ2-SC817 Unit   1    " "$(field 11 41)"
# Name field: a blank, the name padded or cut to 12, then the unit word and this unit's address.
expect name_field " No dial tone Unit:0" "$(field 52 25)"
# Value field: the value text padded to 29 columns, then the status word.
expect value_field "            Now: Trip        Stat:" "$(field 77 41)"

# Cleared again: the 7-byte notification marks the stored record inactive, acknowledged by the
# clear (bit 1), cleared by hand (bit 2) and cleared (bit 3).
record=$(network_record "PUTB 7609 = 2" "ALARMS 70 1 0 0 1" "ALARMS 70 1 0 0 0" "GETB 7026")
if grep -q "GETB(7026) = 1$" session.out; then pass clear_keeps_one_record
else fail clear_keeps_one_record; tail -5 session.out; fi
expect cleared_state "0 70 0 $(( 8 | 4 | 2 ))" "$(echo $record | cut -d' ' -f1-4)"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
