#!/usr/bin/env bash
# Commissioning by keys in the real program, headless: the key table of the screen suite
# (tests/screens/commissioning_keys.txt) is typed into the LCD of a program started on a cleared
# database, through the window's keyboard mapping (QZ817_KEYS).  Every step waits for what it
# needs, never for a fixed time: a key waits until the keypad takes keys ("@idle": the lock after
# a log-in, the focus moving on after an entry), and the LCD is printed ("@lcd") as soon as it
# shows all the step's texts at once ("@see"; a screen that closes by itself, as an alarm's detail
# once the alarm is acknowledged, is read while it shows).  The simulator's part
# is done through the Session on standard input as the step comes: "@start" runs STARTR (the
# Simulator menu's Refrig Task) and feeds the sensor inputs as the board windows do (a point's
# current value), "@warm" warms the case's sensor; the keys wait for the test's file ("started",
# "warmed") until the Session has answered for them.  The plant runs in real time with the inputs
# held where the Session put them: the suction pressure stays far above its target, so the
# compressors stage on one after the other as they do in the screen suite's plant; the step after
# an "@run" waits for its texts as long as the run lasts, and the "@run" after "@warm" until the
# alarm is in the alarm log ("alarmed").  Every step's texts are compared with the table, and the
# database is read back through the Session: one rack, two compressors, one circuit, two
# condenser fans.
set -u
bin=$1
table=$(cd "$(dirname "$0")/../screens" && pwd)/commissioning_keys.txt
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1
# A line for a program that a failed step ended is dropped, not the end of the test.
trap '' PIPE

# The bound of the whole run, which ends a run that hangs: the plant runs for minutes of real time.
RUN_LIMIT=1200
SEE_BOUND_S=120       # the longest one "@see" of the keys waits

# The keys of the whole table, one "@lcd" per step; the step names in order in steps.txt.
keys=$(python3 - "$table" "$SEE_BOUND_S" <<'PY'
import math, sys
table, see_bound = sys.argv[1], int(sys.argv[2])
out, names = [], []
reps = 1          # the "@see" waits of a step after an "@run" cover the run's time
after_warm = False
for line in open(table, encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    cols = [c.strip() for c in line.split("|")]
    head = cols[0].split()
    name = head[0]
    names.append(name)
    keys = [k.strip() for k in cols[1].split(",") if k.strip()] if len(cols) > 1 else []
    # The keys wait only for the texts that show; a text that must not show ("!text") is
    # checked on the LCD printed after the step.
    texts = [t.strip().strip('"') for t in cols[2].split(";") if t.strip() and not t.strip().startswith("!")] if len(cols) > 2 else []
    if name == "@start":
        out += ["@lcd", "@file:started"]
    elif name == "@warm":
        out += ["@lcd", "@file:warmed"]
        after_warm = True
        continue
    elif name == "@run" and after_warm:
        out += ["@lcd", "@file:alarmed"]
    elif name == "@run":
        out.append("@lcd")
        reps = max(1, math.ceil(int(head[1]) / see_bound))
        continue
    else:
        # A pause of the table waits until the keypad takes keys again.
        out += ["@idle" if k.startswith("+") else k for k in keys]
        # The step's texts shown at once, then the LCD printed right away.
        out += ["@idle"] + (["@see:" + "|".join(texts)] * reps if texts else []) + ["@lcd"]
    reps = 1
    after_warm = False
open("steps.txt", "w").write("\n".join(names) + "\n")
print(",".join(out))
PY
)
[ -n "$keys" ] && pass table_read || { fail table_read; exit 1; }

dumps() { echo $(( $(grep -c '^LCD|' out.txt) / 24 )); }
# The ordinal (from 1) of the first step of that name.
step_of() { grep -n -m1 -x -- "$1" steps.txt | cut -d: -f1; }
# The Session lines, then a read of the value the last one put, asked until it answers: 0 once
# the Session has carried them out, 1 when the program ends or WAIT_LIMIT seconds pass first.
feed() {   # answer pattern, read, Session lines...
  local pattern=$1 read=$2
  shift 2
  printf '%s\n' "$@" >&4
  ask_until "$read" "$pattern"
}
# The alarm log holds an entry.
alarm_logged() { grep -qE "GETB\(7000\) = [1-9][0-9]*$" out.txt; }

rm -f in.fifo out.txt; mkfifo in.fifo
QZ817_KEYS=$keys bounded "$bin" < in.fifo > out.txt 2>&1 &
pid=$!
exec 4> in.fifo
# The plant's defrost schedule and the alarm's delays follow the controller's clock: the unit's
# time zone is set so that its day stands near noon whatever the hour the test runs at, and the
# run never meets a scheduled defrost or midnight.
utc_hour=$(date -u +%H)
zone_hours=$(( (12 - 10#$utc_hour + 36) % 24 - 12 ))
printf '%s\n' "PUTT 4842 = $(( zone_hours * 100 ))" >&4
start_at=$(step_of @start)
warm_at=$(step_of @warm)
started=0 warmed=0 alarmed=0
while running; do
  shows "QZ817_KEYS typed" && break
  # A step that never came: the rest would only wait out their bounds.
  if shows "QZ817_KEYS: .* not seen|QZ817_KEYS: the keypad stayed busy"; then kill "$pid"; break; fi
  n=$(dumps)
  if [ "$started" = 0 ] && [ -n "$start_at" ] && [ "$n" -ge "$start_at" ]; then
    # The Simulator menu's Refrig Task; then the inputs as the board windows write them: the
    # suction pressure far above its target, a discharge pressure, a cold case.
    feed "\(4554,1839,1,1,1\) = 34(\.0+)?$" "GETVAL 4554 1839 1 1 1" \
         "STARTR" "PUTF 4554 1803 1 = 60.0" "PUTF 4554 1854 1 = 180.0" "PUTF 4554 1839 1 1 1 = 34.0" ||
      fail "start: the Session did not take the inputs"
    touch started
    started=1
  fi
  if [ "$warmed" = 0 ] && [ -n "$warm_at" ] && [ "$n" -ge "$warm_at" ]; then
    # The case warms: its sensor as the SI Board window writes it.
    feed "\(4554,1839,1,1,1\) = 60(\.0+)?$" "GETVAL 4554 1839 1 1 1" "PUTF 4554 1839 1 1 1 = 60.0" ||
      fail "warm: the Session did not take the input"
    touch warmed
    warmed=1
  fi
  if [ "$warmed" = 1 ] && [ "$alarmed" = 0 ] && [ "$n" -gt "$warm_at" ]; then
    # The case's High Temperature alarm trips once its delay has run out: the alarm log counts it.
    say "GETB 7000"
    if alarm_logged; then touch alarmed; alarmed=1; fi
    sleep 1
  fi
  sleep "$POLL"
done
printf '%s\n' "GETVAL 1008" "GETVAL 1201 1" "GETVAL 1301 1" "GETVAL 1502 1" "GETB 1807 1 ALL" \
              "GETVAL 4554 1803 1" >&4
exec 4>&-
wait "$pid"
rc=$?
[ "$rc" = 0 ] && pass exit || fail "exit $rc"

# Each step's texts on the LCD printed after it.
python3 - "$table" <<'PY' > checks.txt
import sys
rows = [l.rstrip("\n")[4:-1] for l in open("out.txt", encoding="latin-1") if l.startswith("LCD|")]
blocks = [rows[i:i + 24] for i in range(0, len(rows) - 23, 24)]
k = 0
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    cols = [c.strip() for c in line.split("|")]
    name = cols[0].split()[0]
    shows = [t.strip().strip('"') for t in cols[2].split(";")] if len(cols) > 2 else []
    screen = blocks[k] if k < len(blocks) else []
    for t in shows:
        if t.startswith("!") and any(t[1:] in r for r in screen):
            print("FAIL %s: shows \"%s\"" % (name, t[1:]))
            print("\n".join("     |%s|" % r for r in screen))
            break
        if t and not t.startswith("!") and not any(t in r for r in screen):
            print("FAIL %s: no \"%s\"" % (name, t))
            print("\n".join("     |%s|" % r for r in screen))
            break
    else:
        print("ok   %s" % name)
    k += 1
PY
cat checks.txt
passed=$((passed + $(grep -c '^ok' checks.txt)))
fails=$((fails + $(grep -c '^FAIL' checks.txt)))

expect() {   # name, pattern
  if grep -qE -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; fi
}
expect one_rack "GEIV\(1008\) = 1$"
expect two_compressors "\(1201,1\) = 2$"
expect one_circuit "\(1301,1\) = 1$"
expect two_fans "\(1502,1\) = 2$"

[ -n "${QZ_KEEP_OUT:-}" ] && cp out.txt "$QZ_KEEP_OUT"
echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
