#!/usr/bin/env bash
# Every way the README restarts the real program keeps the plant, each in its own copy of one
# database folder: a plain start from the RAM image, a start after the program was killed, a start
# from a database file ("LOAD name", with and without the image beside it), and the starts whose
# database file cannot be loaded (a misspelt name, a file that is not a database, a name that is
# none, a file of a later version): those run from the image and say so, so that the SAVERAM
# that follows writes the plant again, and the next plain start has it.  Then the history kept
# beside the image outlives a start from a database file and its exit; an image whose history
# the program cannot continue says so at the start instead of leaving a kept file the next start
# refuses; and LOGOFF after a change at the keypad says that the change was not kept, or on a
# desktop asks as File, Exit does.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

# The plant: one rack, A,, 2 circuits on its first group, the first named DAIRY.
plant_set="PUTVAL 1008 = 1;PUTS 1009 1 = A;PUTVAL 1301 1 = 2;PUTS 1341 1 1 = DAIRY"
plant_read="GETB 1008;GETS 1009 1;GETB 1301 1;GETS 1341 1 1"
has_plant() {   # output file: the plant's reads answer as it was set up
  grep -q "GETB(1008) = 1$" "$1" && grep -q "GETS(1009,1) = A$" "$1" && grep -q "GETB(1301,1) = 2$" "$1" &&
    grep -q "GETS(1341,1,1) = DAIRY$" "$1"
}
check() {   # name, condition...
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

mkdir plant && cd plant || exit 1
bounded "$bin" "$plant_set;$plant_read;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
check plant_saved has_plant seed.txt
cp WIN81.RAM PLANT.S81
echo "not a database" > JUNK.S81
# A database file of a later version: its version word sits 4 bytes into the stream, behind the
# description and its NUL.
cp PLANT.S81 NEWER.S81
desc_len=$(head -c 31 NEWER.S81 | tr '\0' '\n' | head -1 | wc -c)
printf '\x00\x00\x08\x7a' | dd of=NEWER.S81 bs=1 seek=$((desc_len + 4)) conv=notrunc status=none
cd "$work" || exit 1

# name | command line | what the start says | the image is there
paths=(
  "image||Restored [0-9]+ SRAM and Flash params from WIN81\.RAM|1"
  "database_file|LOAD PLANT|Loaded [0-9]+ parameters from: PLANT\.S81|1"
  "database_file_alone|LOAD PLANT|Loaded [0-9]+ parameters from: PLANT\.S81|0"
  "misspelt_load|LOAD NOPE|^NOPE\.S81 not found: running from WIN81\.RAM$|1"
  "not_a_database|LOAD JUNK|^JUNK\.S81 is not a database file: running from WIN81\.RAM$|1"
  "not_a_name|LOAD TOOLONGNAME|^\"TOOLONGNAME\" is not a database file name: running from WIN81\.RAM$|1"
  "later_version|LOAD NEWER|^NEWER\.S81 was written by version R02\.170, which this program does not load: running from WIN81\.RAM$|1"
)
for row in "${paths[@]}"; do
  IFS='|' read -r name args says image <<< "$row"
  cp -r plant "path_$name" && cd "path_$name" || exit 1
  [ "$image" = 1 ] || rm -f WIN81.RAM WIN81.HST
  QZ817_MSGBOX=ok bounded "$bin" "${args:+$args;}$plant_read;SAVERAM;LOGOFF" < /dev/null > run.txt 2>&1
  if grep -qE -- "$says" run.txt; then pass "${name}_says"; else fail "${name}_says: no '$says'"; tail -12 run.txt; fi
  check "${name}_has_the_plant" has_plant run.txt
  bounded "$bin" "$plant_read;LOGOFF" < /dev/null > next.txt 2>&1
  if has_plant next.txt; then pass "${name}_next_start_has_the_plant"; else fail "${name}_next_start_has_the_plant"; tail -6 next.txt; fi
  cd "$work" || exit 1
done

# A run killed (no exit): the next start from the image has the plant, and after its SAVERAM the
# one after it too.
cp -r plant path_kill && cd path_kill || exit 1
start "@idle" "$plant_read"
wait_out "GETS\(1341,1,1\)"
child=$(pgrep -P "$pid")
[ -n "$child" ] && kill -KILL "$child"
exec 4>&-
wait "$pid" 2> /dev/null
bounded "$bin" "$plant_read;SAVERAM;LOGOFF" < /dev/null > run.txt 2>&1
check kill_start_has_the_plant has_plant run.txt
bounded "$bin" "$plant_read;LOGOFF" < /dev/null > next.txt 2>&1
check kill_next_start_has_the_plant has_plant next.txt
cd "$work" || exit 1

# The history kept beside the image and a start from a database file.  Run 1: the plant, its
# suction pressure logged every 5 seconds (the history's set-point command through the command
# record), the image saved, samples taken after it, the exit keeps them.
mkdir history && cd history || exit 1
le32() { printf '%d %d %d %d' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
SUCTION_PRESSURE=1803 CURRENT_VALUE=4554 ANALOG_INPUT=2 RATE_5S=1 SET_POINT=3 COLLECTING=5
start "@idle" "$plant_set;PUTVAL $SUCTION_PRESSURE 1 = 65535;GETVAL $SUCTION_PRESSURE 1"
wait_out "GEIV\($SUCTION_PRESSURE,1\) = [0-9]+"
point=$(grep -a "GEIV($SUCTION_PRESSURE,1) =" out.txt | tail -1 | sed 's/.*= //')
say "GLPUTA 5297 = $(le32 $SET_POINT) $(le32 $CURRENT_VALUE) $(le32 $ANALOG_INPUT) $(le32 $RATE_5S) $(le32 "$point") 0 0 0 0 0 0 0 0 $(le32 "$(date +%s)")"
say "PUTVAL 9000 = $COLLECTING"
say "SAVERAM"
# The time of the logged point's last sample in the latest answer of a file (hist_dram_info of
# LDP 1: value, repeats, length, start, end).
ldp_end() { grep -a "GETA(9030,1)" "${1:-out.txt}" | tail -1 | sed -E 's/.*\( *-?[0-9]+ [0-9]+ [0-9]+ [0-9]+ ([0-9]+) \)$/\1/'; }
answers() { [ "$(grep -ac "GETA(9030,1)" out.txt)" -gt "$1" ]; }
sampled_after() {   # time: asks, true once the last sample is later than it
  local before
  before=$(grep -ac "GETA(9030,1)" out.txt)
  say "GETA 9030 1"
  wait_until answers "$before" || return 1
  [ "$(ldp_end)" -gt "$1" ]
}
wait_out "Saved [0-9]+ parameters .* WIN81\.RAM"
wait_until sampled_after 0
first=$(ldp_end)
wait_until sampled_after $((first + 5))
sampled=$(ldp_end)
say "LOGOFF"
exec 4>&-
wait "$pid" 2> /dev/null
cp out.txt run1.txt
check history_samples_taken [ "${sampled:-0}" -gt "${first:-0}" ]
check history_kept_at_exit grep -q "Kept the history samples taken since the RAM image in WIN81.HST" run1.txt
cp WIN81.RAM PLANT.S81
# Run 2: a plain start takes the samples back.
bounded "$bin" "GETA 9030 1;LOGOFF" < /dev/null > run2.txt 2>&1
check history_restored grep -q "Restored the history samples taken up to the last exit from WIN81.HST" run2.txt
check history_every_sample [ "$(ldp_end run2.txt)" -ge "$sampled" ]
kept=$(md5sum < WIN81.HST)
# Run 3: a start from the database file, which changes and saves nothing; its history began
# afresh, so its exit leaves the kept history as it is.
bounded "$bin" "LOAD PLANT;GETB 1008;LOGOFF" < /dev/null > run3.txt 2>&1
check load_run_loads grep -qE "Loaded [0-9]+ parameters from: PLANT\.S81" run3.txt
if grep -q "Kept the history" run3.txt; then fail load_run_keeps_nothing; else pass load_run_keeps_nothing; fi
check load_run_leaves_the_kept_history [ "$(md5sum < WIN81.HST)" = "$kept" ]
# Run 4: a plain start has every sample kept at run 2's exit again.
bounded "$bin" "GETA 9030 1;LOGOFF" < /dev/null > run4.txt 2>&1
check history_restored_after_load grep -q "Restored the history samples taken up to the last exit from WIN81.HST" run4.txt
if grep -q "belongs to another RAM image" run4.txt; then fail kept_history_not_refused; else pass kept_history_not_refused; fi
check history_every_sample_after_load [ "$(ldp_end run4.txt)" -ge "$sampled" ]
cd "$work" || exit 1

# An image whose history this program cannot continue (written for another processor type, with
# a clear time of its own): every start clears its history.  The start says so, and the exit
# keeps nothing that the next start would refuse as another image's.
mkdir foreign && cd foreign || exit 1
bounded "$bin" "PUTVAL 4805 = 1;PUTVAL 9004 = 1000;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
for run in 1 2; do
  bounded "$bin" "LOGOFF" < /dev/null > "run$run.txt" 2>&1
  check "foreign_${run}_says_why" grep -q "The history in WIN81.RAM cannot be continued and starts afresh" "run$run.txt"
  if grep -qE "Kept the history|belongs to another RAM image" "run$run.txt"; then
    fail "foreign_${run}_keeps_nothing_refused"; cat "run$run.txt"
  else
    pass "foreign_${run}_keeps_nothing_refused"
  fi
done
cd "$work" || exit 1

# LOGOFF after a change at the keypad (the hours of the first manager override, after a log-in),
# without a display: nobody can answer the exit's question, so LOGOFF ends the program and says
# that the change was not kept; the next start has the value of the image.
mkdir logoff && cd logoff || exit 1
bounded "$bin" "PUTVAL 5600 = 1;SAVERAM;LOGOFF" < /dev/null > seed.txt 2>&1
change="F2,9,3,5,1,6,Enter,5,0,Enter,@idle,Down,Right,Enter,Enter,Right,Right,8,Enter,@idle"
start "$change" ""
finish "$(printf 'GETVAL 5603 1\nLOGOFF')"
check logoff_change_made grep -q "(5603,1) = 8$" out.txt
check logoff_says_not_kept grep -q "^LOGOFF: the database changes since the last save were not kept" out.txt
bounded "$bin" "GETVAL 5603 1;LOGOFF" < /dev/null > next.txt 2>&1
check logoff_change_not_there grep -q "(5603,1) = 1$" next.txt
# On a desktop (an X server) LOGOFF asks as File, Exit does: Cancel goes back to the program with
# the change, SAVERAM keeps it and LOGOFF then ends without a question.
if command -v xvfb-run > /dev/null && xvfb-run -a true > /dev/null 2>&1; then
  # The X client libraries keep a D-Bus connection buffer until the process ends.
  printf 'leak:libdbus-1.so\n' > lsan.supp
  rm -f in.fifo out.txt; mkfifo in.fifo
  QZ817_KEYS=$change QZ817_MSGBOX=cancel QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$PWD/lsan.supp" \
    bounded xvfb-run -a "$bin" < in.fifo > out.txt 2>&1 &
  pid=$!
  exec 4> in.fifo
  wait_out "QZ817_KEYS typed"
  say "LOGOFF"
  check desktop_logoff_asks wait_out "MSGBOX \[Database Warning\]"
  # A line said to a program that ended is lost, and says so; it does not end the test.
  trap '' PIPE
  running && say "GETVAL 5603 1"
  check desktop_logoff_cancel_goes_on wait_out "GEIV\(5603,1\) = 8$"
  running && say "SAVERAM" && say "LOGOFF"
  exec 4>&-
  wait "$pid"
  trap - PIPE
  if grep -q "were not kept" out.txt; then fail desktop_logoff_asks_instead; else pass desktop_logoff_asks_instead; fi
  bounded "$bin" "GETVAL 5603 1;LOGOFF" < /dev/null > next.txt 2>&1
  check desktop_change_kept grep -q "(5603,1) = 8$" next.txt
fi
cd "$work" || exit 1

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
