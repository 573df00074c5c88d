#!/usr/bin/env bash
# A plant set up by keys, saved at the exit and found again at the next start, in the real program
# on an X server (the Save Database dialog is shown only where one runs; keys go to it as the
# keyboard's do).  Run 1: the commissioning table's rack and history set-up typed on a cleared
# controller, the Simulator menu's Refrig Task ticked, then File, Exit: "Database Warning" says
# where Yes puts the database and how the next start gets it back; Yes opens the Save Database
# dialog, where Enter in the name goes on to the description (marked as still to fill in), Enter
# in the empty description is refused and keeps the mark, typing takes the mark away and Enter
# saves PLANT.S81.  Run 2, started as the README says (qz817 "LOAD PLANT"): the plant is there as
# run 1 left it (its objects and set points read back through the Session alike), the Refrig Task
# runs again by its tick (the compressors stage on), the history logs, and LOAD typed at run time
# says where it works; SAVERAM ends it.  Run 3, a plain start from the RAM image: the plant again,
# and the history table shows the samples taken in run 2 before its exit.  The keys wait for what
# they need (the keypad idle, the dialog open, the compressor's state shown), never for a time.
set -u
bin=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
if [ -z "${QZ_UNDER_XVFB:-}" ]; then
  xvfb-run -a true >/dev/null 2>&1 || { echo "no X server starts"; exit 77; }
  QZ_UNDER_XVFB=1 exec xvfb-run -a "$0" "$@"
fi
table=$(cd "$(dirname "$0")/../screens" && pwd)/commissioning_keys.txt
source "$(dirname "$0")/program_lib.sh"
# The X client libraries keep a D-Bus connection buffer until the process ends.
printf 'leak:libdbus-1.so\n' > lsan.supp
export QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$work/lsan.supp" QZ817_STDOUT=1 QZ817_SESSION_STDIN=1
RUN_LIMIT=900
LATEST_SAMPLE=9017   # the time of the history's latest sampling pass
SAMPLE_S=60          # the logged point's sample rate
ID_Exit=4133
ID_Refrig_Task=4154
# The plant as the keys set it up: the rack, its compressors, circuits and condenser fans, the
# suction target (20.0 psi typed) and the circuit's defrost type (Electric chosen).
plant_reads=("GETVAL 1008" "GETVAL 1201 1" "GETVAL 1301 1" "GETVAL 1502 1" "GETVAL 1104 1" "GETVAL 1310 1 1")
# The answers of a run to the plant's reads, one a line in the order asked (the first of each).
plant_of() {   # output file
  local r
  for r in 1008 1201,1 1301,1 1502,1 1104,1 1310,1,1; do
    grep -aoE -m1 "\($r\) = .*" "$1"
  done
}

# The table's keys from the log-in through the start of the history, one "@lcd" after the last.
setup=$(python3 - "$table" <<'PY'
import sys
out = []
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    cols = [c.strip() for c in line.split("|")]
    # A pause of the table waits until the keypad takes keys again.
    out += ["@idle" if k.strip().startswith("+") else k.strip() for k in cols[1].split(",") if k.strip()]
    out.append("@idle")
    if cols[0] == "hist_start":
        break
print(",".join(out + ["@lcd"]))
PY
)
[ -n "$setup" ] && pass table_read || { fail table_read; exit 1; }
# The controller's day stands near noon whatever the hour the test runs at (no defrost, no midnight).
utc_hour=$(date -u +%H)
zone="PUTT 4842 = $(( ((12 - 10#$utc_hour + 36) % 24 - 12) * 100 ))"
# The inputs as the board windows write them: the suction pressure far above its target, a
# discharge pressure, a cold case.
inputs=("PUTF 4554 1803 1 = 60.0" "PUTF 4554 1854 1 = 180.0" "PUTF 4554 1839 1 1 1 = 34.0")
expect() {   # name, pattern
  if shows "$2"; then pass "$1"; else fail "$1: no '$2'"; fi
}
# The Session's answer to a read of the latest sampling pass's time (empty when none comes).
answers() { [ "$(grep -ac "GEIV($LATEST_SAMPLE)" out.txt)" -gt "$1" ]; }
sample_time() {
  local before
  before=$(grep -ac "GEIV($LATEST_SAMPLE)" out.txt)
  say "GETVAL $LATEST_SAMPLE"
  wait_until answers "$before" || return 0
  grep -a "GEIV($LATEST_SAMPLE)" out.txt | tail -1 | sed 's/.*= //'
}
# The history table of the last LCD dump: the rows (8 to 19) whose first pen (columns 10 to 15)
# shows a sample.
sampled_rows() {
  grep '^LCD|' out.txt | tail -24 | sed -n '9,20p' | cut -c15-20 | grep -c '[0-9]'
}

# Run 1: the plant by keys, the task's tick, the plant read back through the Session (the keys
# wait for "read" until it answered), the exit with Yes and the dialog.
export QZ817_MSGBOX=yes,ok
rm -f read
start "$setup,Menu$ID_Refrig_Task,@idle,@file:read,Menu$ID_Exit,@dialog,@focus,p,l,a,n,t,@focus,Enter,@focus,Enter,@focus,D,a,i,r,y,@focus,Enter" ""
say "$zone"
wait_out "LCD\|.*Logged points"
for line in "${plant_reads[@]}"; do say "$line"; done
wait_out "\(1310,1,1\) = "
touch read
wait "$pid"
rc=$?
exec 4>&-
[ "$rc" = 0 ] && pass exit_1 || fail "exit_1: $rc"
cp out.txt out1.txt
expect set_up "LCD\|.*Logged points +1"
expect warning_says_where "MSGBOX \[Database Warning\] The database has changed\."
expect warning_says_how "database file, name\.S81 in the database folder; the next start gets it back only when started as qz817 \"LOAD name\""
expect dialog_opens_on_the_name "^FOCUS\|name\|\|$"
expect enter_goes_to_the_description "^FOCUS\|description\|marked\|$"
expect empty_description_refused "MSGBOX \[Input Error\] Invalid File Description"
[ "$(grep -c '^FOCUS|description|marked|$' out.txt)" = 2 ] && pass refused_field_stays_marked || fail refused_field_stays_marked
expect typing_takes_the_mark "^FOCUS\|description\|\|$"
expect saved "Saved [0-9]+ parameters \([0-9]+ bytes\) to: PLANT\.S81"
plant_1=$(plant_of out.txt)
[ "$(echo "$plant_1" | head -5 | tr '\n' ' ')" = "(1008) = 1 (1201,1) = 2 (1301,1) = 1 (1502,1) = 2 (1104,1) = 20 " ] &&
  pass plant_as_typed || fail "plant_as_typed: $(echo $plant_1)"
[ -s PLANT.S81 ] && pass plant_file || fail plant_file
[ "$(key "Zuv 81" SimRefrigTask)" = 1 ] && pass tick_kept || fail "tick_kept: '$(key "Zuv 81" SimRefrigTask)'"

# Run 2: started as the README says.  Once the history took two samples, the compressors' status,
# then the history table.
export QZ817_MSGBOX=ok
start "@db,@file:fed,@file:sampled_1,@file:sampled_2,Home,Enter,Enter,Down,Down,Down,Down,Down,Enter,@idle,@see:Compressor AA1   On,@lcd,Home,Down,Down,Enter,Enter,@idle,@lcd" "LOAD PLANT"
say "$zone"
for line in "${inputs[@]}" "LOAD PLANT" "${plant_reads[@]}"; do say "$line"; done
wait_out "GEIV\(1201,1\)" && touch fed
# The keys go on once the history table can show two samples of this run: the time of the
# history's latest sampling pass (one each few seconds; the logged point is sampled on the minute,
# and the table ends at the last whole minute before now), asked each second, is past the third
# whole minute after the first pass.  Each minute is told to the keys by a file, as each of their
# waits is bounded.  The time read first may be the one the loaded plant brought from run 1's last
# pass, so the first pass of this run is the first time read that differs from it.
first=0
loaded=""
end=$((SECONDS + 3 * WAIT_LIMIT))
while [ ! -e sampled_2 ] && [ "$SECONDS" -lt "$end" ] && running; do
  t=$(sample_time)
  if [ "${t:-0}" -gt 0 ]; then
    if [ -z "$loaded" ]; then
      loaded=$t
    elif [ "$first" = 0 ] && [ "$t" != "$loaded" ]; then
      first=$(( (t / SAMPLE_S + 1) * SAMPLE_S ))
    fi
  fi
  if [ "$first" != 0 ]; then
    [ "${t:-0}" -ge $((first + SAMPLE_S)) ] && touch sampled_1
    [ "${t:-0}" -ge $((first + 2 * SAMPLE_S)) ] && touch sampled_2
  fi
  sleep 1
done
finish "SAVERAM"
rc=$?
[ "$rc" = 0 ] && pass exit_2 || fail "exit_2: $rc"
cp out.txt out2.txt
expect loaded "Loaded [0-9]+ parameters from: PLANT\.S81"
expect runtime_load_answers "LOAD works only at start, as the first command of the program's command$"
expect runtime_load_answers_how "^line: qz817 \"LOAD name\" starts from name\.S81 in the database folder,$"
[ "$(plant_of out.txt)" = "$plant_1" ] && pass plant_loaded || fail "plant_loaded: $(plant_of out.txt | tr '\n' ' ')"
expect tick_runs_the_task "LCD\|.*Compressor AA1 +On"
n=$(sampled_rows)
[ "$n" -ge 2 ] && pass history_logs || fail "history_logs: $n rows"

# Run 3: a plain start, from the RAM image that SAVERAM wrote.
start "@db,@idle,Home,Down,Down,Enter,Enter,@idle,@lcd" ""
finish "$(printf '%s\n' "${plant_reads[@]}")"
rc=$?
[ "$rc" = 0 ] && pass exit_3 || fail "exit_3: $rc"
cp out.txt out3.txt
[ "$(plant_of out.txt)" = "$plant_1" ] && pass plant_in_the_image || fail "plant_in_the_image: $(plant_of out.txt | tr '\n' ' ')"
n=$(sampled_rows)
[ "$n" -ge 2 ] && pass samples_kept || fail "samples_kept: $n rows"

[ -n "${QZ_KEEP_OUT:-}" ] && cp out1.txt out2.txt out3.txt "$QZ_KEEP_OUT"
echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
