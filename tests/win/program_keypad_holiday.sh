#!/usr/bin/env bash
# A holiday typed at the keypad of the running program as a technician types it, read back with
# the Session's GETVAL: main menu, Energy, Holidays; one holiday; an impossible period (end before
# start) typed in field order and Esc is refused with its reason on the message line and stores
# nothing; the Session's PUTVAL takes the four dates one at a time in any order.  Logged off, the
# digits of a value open the authorization dialog empty, with the refusal on the message line.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 QZ817_MSGLINE=1

bounded "$bin" "PUTVAL 5600 = 1;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
if grep -qE "Saved [0-9]+ parameters" seed.txt; then mv WIN81.RAM seed.RAM; pass seeded
else fail "seeded: the RAM image was not saved"; tail -6 seed.txt; fi

expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; tail -12 out.txt; fi
}
refuse() {   # name, pattern
  if grep -qE -- "$2" out.txt; then fail "$1: '$2'"; grep -E -- "$2" out.txt | head -3; else pass "$1"; fi
}
dates="$(printf 'GETVAL 4822 1\nGETVAL 4824 1\nGETVAL 4823 1\nGETVAL 4825 1')"
login="F2,9,3,5,1,6,Enter,5,0,Enter,@idle"
# Main menu: Energy is the left column's last entry; Holidays the energy menu's seventh. The
# focus starts on the count; one holiday, then the focus moves on to its name and Down to its
# start day.
to_holiday="Down,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Enter,@see:Holidays,1,Enter,@idle,Down"

# End before start: refused when the holiday is left, its reason on the message line, nothing stored.
start "$login,$to_holiday,2,6,Enter,@idle,1,2,Enter,@idle,2,5,Enter,@idle,1,2,Enter,@idle,Esc,@idle,@lcd"
finish "$dates"
expect refused_with_reason "MSGLINE The holiday must end after it starts"
expect refused_keeps_start_day "\(4822,1\) = 1$"
expect refused_keeps_end_day "\(4823,1\) = 1$"
expect refused_stays_on_screen "LCD\|.*Holidays"

# The Session takes each date alone, in any order: from 1/1-1/1 the start day first.
start "" "PUTVAL 4822 1 = 25;PUTVAL 4824 1 = 12;PUTVAL 4823 1 = 26;PUTVAL 4825 1 = 12;PUTVAL 4825 2 = 12;PUTVAL 4823 2 = 26;PUTVAL 4824 2 = 12;PUTVAL 4822 2 = 25"
finish "$(printf '%s\nGETVAL 4822 2\nGETVAL 4823 2' "$dates")"
refuse putval_taken "ERROR\("
expect putval_field_order "\(4822,1\) = 25$"
expect putval_field_order_end "\(4823,1\) = 26$"
expect putval_reverse_order "\(4822,2\) = 25$"
expect putval_reverse_order_end "\(4823,2\) = 26$"

# Logged off: 2 2 0 Enter on a manager override's hours (main menu, Store Info, Manager
# Overrides) says why and stores nothing (the dialog itself: the screens suite's Users tests).
start "Down,Right,Enter,Enter,Right,Right,@idle,2,2,0,Enter,@idle"
finish "GETVAL 5603 1"
expect refused_entry_message "MSGLINE Access Denied! Improper authorization."
expect refused_entry_nothing_stored "\(5603,1\) = 1$"
exit $((fails > 0))
