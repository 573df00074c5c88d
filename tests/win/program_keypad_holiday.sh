#!/usr/bin/env bash
# A holiday typed at the keypad of the running program as a technician types it, read back with
# the Session's GETVAL: main menu, Energy, Holidays; one holiday; an impossible period (end before
# start) typed in field order and Esc is refused with its reason on the message line and stores
# nothing; the Session's PUTVAL takes the four dates one at a time in any order.  Dates still held
# at the keypad (the focus on them) go into the RAM image that File, Save RAM Image or SAVERAM
# writes, before File, Exit or LOGOFF, so that a plain start has them; a date another user stores
# meanwhile stays; a period refused at LOGOFF is reported.  The note that a new holiday opens says
# all it has to say, Enter or Esc closes it, and a digit typed on it reaches the count.  Logged
# off, the digits of a value open the authorization dialog empty, with the refusal on the message
# line.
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
# focus starts on the count; one holiday, whose note Enter closes, then Down to its name and Down
# to its start day.
to_holidays="Down,Down,Down,Down,Down,Enter,@idle,Down,Down,Down,Down,Down,Down,Enter,@see:Holidays"
to_holiday="$to_holidays,1,Enter,@idle,Enter,@idle,Down,Down"
christmas="2,5,Enter,@idle,1,2,Enter,@idle,2,6,Enter,@idle,1,2,Enter,@idle"
# A plain start of the program on the folder's RAM image (no copy of the seed), its dates read.
plain_start() {
  bounded "$bin" "$(printf '%s' "$dates" | tr '\n' ';');GETVAL 4822 2;GETVAL 4823 2;LOGOFF" < /dev/null > out.txt 2>&1
}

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

# Christmas typed and held (the focus on the end month), then File, Save RAM Image and File, Exit
# from the menu: the next plain start has the period, and holiday 2 is as it was.
start "$login,$to_holiday,$christmas,Menu4064,@idle,Menu4133"
wait "$pid"; exec 4>&-
plain_start
expect menu_save_has_held_start "\(4822,1\) = 25$"
expect menu_save_has_held_end "\(4823,1\) = 26$"
expect menu_save_keeps_holiday_2 "\(4823,2\) = 1$"

# The same by the Session: SAVERAM while the dates are held, then LOGOFF.
start "$login,$to_holiday,2,4,Enter,@idle,1,2,Enter,@idle,3,1,Enter,@idle,1,2,Enter,@idle"
finish "$(printf 'SAVERAM\nLOGOFF')"
plain_start
expect saveram_has_held_start "\(4822,1\) = 24$"
expect saveram_has_held_end "\(4823,1\) = 31$"
expect saveram_keeps_holiday_2 "\(4822,2\) = 1$"

# Holiday 1 stored as 25-26 December; at the keypad only the start day 24 is typed; meanwhile the
# Session stores the end day 27 (as the web's holiday form would); Home: 24-27 December.
start "$login,$to_holiday,2,4,Enter,@idle,@lcd,@file:other,Home,@idle" \
  "PUTVAL 4822 1 = 25;PUTVAL 4824 1 = 12;PUTVAL 4823 1 = 26;PUTVAL 4825 1 = 12"
if wait_out "LCD\|"; then
  say "PUTVAL 4823 1 = 27"
  ask_until "GETVAL 4823 1" "\(4823,1\) = 27$" || fail "the other user's end day was not stored"
fi
touch other
finish "$(printf '%s\nGETVAL 4822 2\nGETVAL 4823 2' "$dates")"
rm -f other
expect concurrent_keeps_typed_start "\(4822,1\) = 24$"
expect concurrent_keeps_other_end "\(4823,1\) = 27$"
expect concurrent_keeps_holiday_2 "\(4823,2\) = 1$"

# An impossible period still held at LOGOFF is refused with its reason on the console.
start "$login,$to_holiday,2,6,Enter,@idle,1,2,Enter,@idle,2,5,Enter,@idle,1,2,Enter,@idle"
finish "LOGOFF"
expect logoff_reports_refusal "Holiday 1: the dates typed at the keypad were not stored: The holiday must end after it starts"

# A new holiday's note shows its whole text; Enter closes it (three holidays), so does Esc (a
# fourth), each time on the holiday screen, the focus on the count; after 2 Enter (two; the focus
# moves on, Up brings it back) and 4 Enter, the digit 5 typed on the note closes it and goes into
# the count: five holidays.
note="@see:Each holiday must be given its|Enter or Esc closes this note"
start "$login,$to_holidays,3,Enter,@idle,$note,Enter,@idle,@lcd,4,Enter,@idle,$note,Esc,@idle,@lcd,2,Enter,@idle,Up,4,Enter,@idle,$note,5,Enter,@idle"
finish "$(printf 'GETVAL 4818 5\nGETVAL 4818 6')"
refuse note_text_whole "not seen"
refuse note_closed_by_enter_and_esc "LCD\|.*closes this note"
expect note_leaves_the_screen_as_it_was "LCD\|.*Holidays"
expect note_passes_digit "\(4818,5\) = 1$"
expect note_passes_digit_only_five "\(4818,6\) = 0$"

# Logged off: 2 2 0 Enter on a manager override's hours (main menu, Store Info, Manager
# Overrides) says why and stores nothing (the dialog itself: the screens suite's Users tests).
start "Down,Right,Enter,Enter,Right,Right,@idle,2,2,0,Enter,@idle"
finish "GETVAL 5603 1"
expect refused_entry_message "MSGLINE Access Denied! Improper authorization."
expect refused_entry_nothing_stored "\(5603,1\) = 1$"
exit $((fails > 0))
