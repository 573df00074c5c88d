#!/usr/bin/env bash
# The database command channel and the point actions in the real program, headless, driven
# through Session commands on standard input (console mirrored to standard output).
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1
expect() {   # name, the output line that must appear (fixed text)
  if grep -qF -- "$2" out.txt; then pass "$1"; else fail "$1: no '$2'"; fi
}

cat > in.txt <<'SESSION'
PUTVAL 1803 1 = 65535
GETVAL 4565 1803 1
PUTW BP_NUM 1803 1 = 301
PUTVAL 1803 2 = 65535
PUTW BP_NUM 1803 2 = 301
GETW BP_NUM 1803 2
PUTW 4703 BPINDEX 200 = 302
GLPUTA 5297 = 2 0 0 0 1 0
GETA 5297
GLPUTA 5297 = 99 0
GETA 5297
PUTVAL 4982 = 7
GLPUTS 5298 = DBINIT    erro_
GETVAL 4982
GETS 5298
SESSION
bounded "$bin" < in.txt > out.txt 2>&1
rc=$?
[ "$rc" = 0 ] && pass exit || fail "exit $rc"

# A value-type member allocated through the mark: its point is a pressure sensor.
expect value_type "anlg_value_type                  GEIV(4565,1803,1) = 5"
# An address for the point, then the same address for another point is refused.
expect address_accepted "dbsy_anlg_si_bdpt_num            PUTW(0,1803,1) = 301"
expect address_held "ERROR(VAL): dbsy_anlg_si_bdpt_num            PUTW(0,1803,2) = 301"
expect address_kept "dbsy_anlg_si_bdpt_num            GETW(0,1803,2) = 0"
expect unallocated "ERROR(BPALLO): dbsy_anlg_si_bdpt_num            PUTW(4703,BPINDEX,200) = 302"
# The history clear ran and negated the record; an unknown code is refused, the record kept.
expect record_ran "GETA(5297) = 254 255 255 255 1 0 0 0"
expect record_refused "ERROR(VAL): dbsy_global_command              PGLA(5297) = 99 0"
[ "$(grep -cF 'GETA(5297) = 254 255 255 255 1 0 0 0' out.txt)" = 2 ] && pass record_unchanged \
  || fail "record_unchanged: the refused record changed the stored one"
# A text command resets the error counters and is consumed.
expect dbinit "erro_total_count                 GEIV(4982) = 0"
# The text read back ends where it ends: no "\0" follows the last text (an empty one here).
if grep -qx "dbsy_simple_global_command       GETS(5298) = " out.txt; then pass consumed
else fail "consumed: $(grep -F 'GETS(5298)' out.txt)"; fi

# A typo read from standard input is said on standard error, never in a box: on a desktop (an X
# server here, where a box would wait for a click) the lines after it run and the end of the input
# ends the program within the bound.
TYPO_BOUND=60
if command -v xvfb-run >/dev/null && xvfb-run -a true >/dev/null 2>&1; then
  # The X client libraries keep a D-Bus connection buffer until the process ends.
  printf 'leak:libdbus-1.so\n' > lsan.supp
  printf 'GETBX 1015\nNOSUCHWORD\nGETB 1015\n' |
    QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$PWD/lsan.supp" timeout -k 5 "$TYPO_BOUND" \
      xvfb-run -a env -u QZ817_MSGBOX "$bin" > typo_out.txt 2> typo_err.txt
  rc=$?
  [ "$rc" = 0 ] && pass typo_run_ends || fail "typo_run_ends: exit $rc"
  if grep -qx "\[.*\] Unknown command: NOSUCHWORD" typo_err.txt; then pass typo_on_standard_error
  else fail "typo_on_standard_error: $(tail -3 typo_err.txt)"; fi
  if grep -qF "GETB(1015) = " typo_out.txt; then pass typo_next_line_runs; else fail typo_next_line_runs; fi
fi

if [ "$fails" != 0 ]; then cat out.txt | tail -30; exit 1; fi
