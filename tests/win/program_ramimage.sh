#!/usr/bin/env bash
# The real qz817 keeps its database across runs through the RAM image, loads a database file
# named on the command line, and starts whatever the RAM image holds without waiting for a user.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
# No message box is answered for it here: a start must not wait for a user.
unset QZ817_MSGBOX
check() {   # name, pattern that must appear, pattern that must not, command...
  local name=$1 want=$2 avoid=$3; shift 3
  local out
  out=$(bounded "$@" < /dev/null 2>&1)
  if ! grep -qE -- "$want" <<<"$out"; then fail "$name: no '$want'"; echo "$out" | tail -5; return; fi
  if [ -n "$avoid" ] && grep -qE -- "$avoid" <<<"$out"; then fail "$name: found '$avoid'"; return; fi
  pass "$name"
}

check save "Saved [0-9]+ parameters \([0-9]+ bytes\) to: WIN81.RAM" "" "$bin" "PUTFVAL 1101 1 = 21.5;SAVERAM;LOGOFF"
check restore "Restored [0-9]+ SRAM and Flash params from WIN81.RAM" "" "$bin" "GETFVAL 1101 1;LOGOFF"
check kept_value "GEFV\(1101,1\) = 21.5" "" "$bin" "GETFVAL 1101 1;LOGOFF"
cp WIN81.RAM STORE1.S81
check killram "WIN81.RAM deleted" "" "$bin" "KILLRAM;LOGOFF"
check defaults "GEFV\(1101,1\) = 0.0" "Restored" "$bin" "GETFVAL 1101 1;LOGOFF"
check load_file "Loaded [0-9]+ parameters from: STORE1.S81" "" "$bin" "LOAD store1;GETFVAL 1101 1;LOGOFF"
check loaded_value "GEFV\(1101,1\) = 21.5" "" "$bin" "LOAD store1;GETFVAL 1101 1;LOGOFF"
# A start-up database of a newer version: refused, the box is answered and the start goes on at
# defaults.  Its version word sits 4 bytes into the stream, behind the description and its NUL.
cp STORE1.S81 NEWER.S81
desc_len=$(head -c 31 NEWER.S81 | tr '\0' '\n' | head -1 | wc -c)
printf '\x00\x00\x08\x7a' | dd of=NEWER.S81 bs=1 seek=$((desc_len + 4)) conv=notrunc status=none
check newer_file "MSGBOX \[.*\] The old version \(R02.170\) is a later release" "" env QZ817_MSGBOX=ok "$bin" "LOAD newer;GETFVAL 1101 1;LOGOFF"
check newer_file_defaults "GEFV\(1101,1\) = 0.0" "" env QZ817_MSGBOX=ok "$bin" "LOAD newer;GETFVAL 1101 1;LOGOFF"

# A RAM image cut short: refused with a message, and the program starts at defaults.
head -c 5000 STORE1.S81 > WIN81.RAM
check cut_image "ERROR: could not restore non-Runtime DB from WIN81.RAM" "" "$bin" "GETFVAL 1101 1;LOGOFF"
check cut_image_defaults "GEFV\(1101,1\) = 0.0" "" "$bin" "GETFVAL 1101 1;LOGOFF"
# The start says what it runs instead, and what SAVERAM would do.
out=$(bounded "$bin" "LOGOFF" < /dev/null 2>&1 | tr '\n' ' ' | tr -s ' ')
if grep -q "WIN81.RAM is damaged and was not restored: the plant now runs cleared" <<<"$out" &&
   grep -q "SAVERAM would replace the damaged image" <<<"$out"; then
  pass cut_image_says_what_runs
else
  fail cut_image_says_what_runs; echo "$out" | tail -c 600
fi

# A save that the disk cuts short (a file size limit of 12 KB) is a save error: the program says
# so and goes on with its changes, no temporary file is left, the good image stays as it was and
# the next start restores it.
rm -f WIN81.RAM
check good_image "Saved [0-9]+ parameters" "" "$bin" "PUTFVAL 1101 1 = 21.5;SAVERAM;LOGOFF"
good=$(md5sum < WIN81.RAM)
out=$( (ulimit -f 12; printf 'PUTFVAL 1101 1 = 5.5\nSAVERAM\nGETFVAL 1101 1\n' |
        QZ817_SESSION_STDIN=1 bounded "$bin" 2>&1) )
rc=$?
if [ "$rc" = 0 ] && grep -q "Database Save Error" <<<"$out" && grep -q "GEFV(1101,1) = 5.5" <<<"$out"; then
  pass cut_save_reported
else
  fail "cut_save_reported: exit $rc"; echo "$out" | tail -5
fi
if [ "$(md5sum < WIN81.RAM)" = "$good" ]; then
  pass cut_save_keeps_image
else
  fail cut_save_keeps_image; ls -l
fi
if ls WIN81.RAM.*~ > /dev/null 2>&1; then fail cut_save_leaves_no_temporary; ls -l; else pass cut_save_leaves_no_temporary; fi
check restored_after_cut_save "GEFV\(1101,1\) = 21.5" "could not restore" "$bin" "GETFVAL 1101 1;LOGOFF"

# Temporary files of saves that a killed process left behind are removed at start; files of
# other names, a user's own file of that name form, a link of that form and the temporary file of
# a save still being written stay.
stale=('WIN81.RAM.123456~' 'STORE1.S81.000001~' 'latest.b81.999999~' 'params.p81.000003~')
kept=('WIN81.RAM.12345~' 'WIN81.RAM.1234567~' 'WIN81.RAM.12a456~' '.123456~' 'notes.123456' 'other~'
      'mydata.000002~' 'mydata.s81.000004~')
touch "${stale[@]}" "${kept[@]}"
ln -s STORE1.S81 'LINK.S81.222222~'
# The holder (a sleep that holds the lock on its descriptor, ended by its id after the run) keeps
# the lock for as long as the run may take.
( exec 9> 'HELD.S81.333333~' && flock 9 && exec sleep "$RUN_LIMIT" ) > /dev/null 2>&1 &
holder=$!
held() { ! flock -n 'HELD.S81.333333~' true; }
wait_until held
bounded "$bin" "LOGOFF" < /dev/null > /dev/null 2>&1
left=0
for f in "${stale[@]}"; do [ -e "$f" ] && { left=1; echo "  left: $f"; }; done
for f in "${kept[@]}" 'LINK.S81.222222~' 'HELD.S81.333333~'; do [ -e "$f" ] || [ -L "$f" ] || { left=1; echo "  removed: $f"; }; done
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
if [ "$left" = 0 ]; then pass stale_temporaries_removed; else fail stale_temporaries_removed; fi
rm -f "${kept[@]}" 'LINK.S81.222222~' 'HELD.S81.333333~'

# The alarm log outlasts the restart: cursor, entry and the posted alarm's status come back, and
# the alarm clears into its entry.  The test alarm is used because nothing at start clears it (the
# I/O network clears its communication alarms when it comes up).
check alarm_logged "GETB\(7008,1\) = 1" "" "$bin" "PUTB 7611 = 3;ALARMS 72 0 0 0 1;GETB 7008 1;SAVERAM;LOGOFF"
check alarm_cursor_kept "GETB\(7001\) = 1" "" "$bin" "GETB 7001;LOGOFF"
check alarm_entry_kept "GETB\(7008,1\) = 1" "" "$bin" "GETB 7008 1;LOGOFF"
check alarm_status_kept "GETB\(7612\) = 1" "" "$bin" "GETB 7612;LOGOFF"
check alarm_clears_after_restart "GETB\(7612\) = 2" "" "$bin" "ALARMS 72 0 0 0 0;GETB 7008 1;GETB 7612;LOGOFF"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
