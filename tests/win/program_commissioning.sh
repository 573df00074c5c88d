#!/usr/bin/env bash
# Commissioning by keys in the real program, headless: the key table of the screen suite
# (tests/screens/commissioning_keys.txt) is typed into the LCD of a program started on a cleared
# database, through the window's keyboard mapping (QZ817_KEYS).  After each step the LCD's text is
# printed ("@lcd").  The simulator's part is done through the Session on standard input as the
# step comes: "@start" runs STARTR (the Simulator menu's Refrig Task) and feeds the sensor inputs
# as the board windows do (a point's current value), "@warm" warms the case's sensor; the keys
# wait for the test's file ("started", "warmed") until the Session has been given them.  The program
# runs in real time with the inputs held where the Session put them: the suction pressure stays
# far above its target, so the compressors stage on one after the other as they do in the screen
# suite's plant, and an "@run" step waits its seconds, at most RUN_CAP_MS here.  Every step's
# texts are compared with the table, and the database is read back through the Session: one
# rack, two compressors, one circuit, two condenser fans.
set -u
bin=$1
table=$(cd "$(dirname "$0")/../screens" && pwd)/commissioning_keys.txt
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1

# The plant runs for minutes of real time: the bound of the whole run.
RUN_LIMIT=1200
STEP_PAUSE_MS=400     # after a step's keys, before its LCD is printed
START_PAUSE_MS=8000   # the Session's start of refrigeration and the sensors
RUN_CAP_MS=150000     # the longest wait an "@run" step gets here
WARM_PAUSE_MS=3000
PAUSE_PIECE_MS=60000  # the typed keys pause at most this long at a time

# The keys of the whole table, one "@lcd" per step; the step names in order in steps.txt.
keys=$(python3 - "$table" "$STEP_PAUSE_MS" "$START_PAUSE_MS" "$RUN_CAP_MS" "$WARM_PAUSE_MS" \
               "$PAUSE_PIECE_MS" <<'PY'
import sys
table, step_ms, start_ms, run_cap, warm_ms, piece = sys.argv[1], *map(int, sys.argv[2:])
out, names = [], []
def pause(ms):
    while ms > 0:
        out.append("+%d" % min(ms, piece))
        ms -= piece
for line in open(table, encoding="utf-8"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    cols = [c.strip() for c in line.split("|")]
    head = cols[0].split()
    name = head[0]
    names.append(name)
    keys = [k.strip() for k in cols[1].split(",")] if len(cols) > 1 and cols[1] else []
    if name == "@start":
        out += ["@lcd", "@file:started"]
        pause(start_ms)
    elif name == "@run":
        out.append("@lcd")
        pause(min(int(head[1]) * 1000, run_cap))
    elif name == "@warm":
        out += ["@lcd", "@file:warmed"]
        pause(warm_ms)
    else:
        out += keys + ["+%d" % step_ms, "@lcd"]
open("steps.txt", "w").write("\n".join(names) + "\n")
print(",".join(out))
PY
)
[ -n "$keys" ] && pass table_read || { fail table_read; exit 1; }

dumps() { echo $(( $(grep -c '^LCD|' out.txt) / 24 )); }
# The ordinal (from 1) of the first step of that name.
step_of() { grep -n -m1 -x -- "$1" steps.txt | cut -d: -f1; }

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
started=0 warmed=0
while kill -0 "$pid" 2>/dev/null; do
  grep -q "QZ817_KEYS typed" out.txt && break
  n=$(dumps)
  if [ "$started" = 0 ] && [ -n "$start_at" ] && [ "$n" -ge "$start_at" ]; then
    # The Simulator menu's Refrig Task; then the inputs as the board windows write them: the
    # suction pressure far above its target, a discharge pressure, a cold case.
    printf '%s\n' "STARTR" "PUTF 4554 1803 1 = 60.0" "PUTF 4554 1854 1 = 180.0" \
                  "PUTF 4554 1839 1 1 1 = 34.0" >&4
    touch started
    started=1
  fi
  if [ "$warmed" = 0 ] && [ -n "$warm_at" ] && [ "$n" -ge "$warm_at" ]; then
    # The case warms: its sensor as the SI Board window writes it.
    printf '%s\n' "PUTF 4554 1839 1 1 1 = 60.0" >&4
    touch warmed
    warmed=1
  fi
  sleep 0.1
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
        if t and not any(t in r for r in screen):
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
