#!/usr/bin/env bash
# The real qz817 while a task waits (a front end's reset notice holds the RESET81 command for 2 s):
# a LOGOFF met inside the wait ends the program through its exit path with status 0, a SIGTERM is
# taken at once, and the Session window opened from the settings file receives the start-up's
# output.  Offscreen, with a settings file of its own in a scratch directory.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
no_report() { ! grep -qE "AddressSanitizer|runtime error|LeakSanitizer" "$1"; }

# LOGOFF arrives while RESET81 waits: the quit is met inside the wait.  Everything printed before
# it reaches standard output and the log file.
printf '[Zuv 81]\r\nPcPrintfFile=1\r\n' > QZA46.INI
printf 'VARS\nRESET81 A\nLOGOFF\n' | QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 bounded "$bin" 46.0.1.E > quit.out 2>&1; rc=$?
if [ "$rc" = 0 ] && no_report quit.out && grep -q "this_81_connport   = 1" quit.out &&
   grep -q "this_81_connport   = 1" win81.out; then
  pass quit_inside_a_wait
else
  fail "quit_inside_a_wait: exit $rc"; tail -5 quit.out
fi
rm -f win81.out

# SIGTERM while RESET81 waits: the program ends inside the wait, before the command's refusal
# (which follows the 2 s notice) is printed.
rm -f in.fifo out.fifo; mkfifo in.fifo out.fifo
QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 bounded "$bin" 46.0.1.E < in.fifo > out.fifo 2>&1 &
pid=$!
exec 4> in.fifo 3< out.fifo
printf 'VARS\nRESET81 A\n' >&4
seen=""
while IFS= read -r -t "$WAIT_LIMIT" line <&3; do
  seen+="$line"$'\n'
  [[ "$line" == *"this_81_connport"* ]] && { kill -TERM "$pid"; break; }
done
while IFS= read -r -t "$WAIT_LIMIT" line <&3; do seen+="$line"$'\n'; done
wait "$pid"; rc=$?
exec 3<&- 4>&-
if [ "$rc" = 0 ] && ! grep -q "not available" <<<"$seen" && ! grep -qE "AddressSanitizer|runtime error" <<<"$seen"; then
  pass sigterm_inside_a_wait
else
  fail "sigterm_inside_a_wait: exit $rc"; tail -5 <<<"$seen"
fi

# With "SessionWin" set the window exists before the start-up prints: the start-up's lines and
# the command line's output go to it (and the log), not to standard output.
printf '[Zuv 81]\r\nSessionWin=1\r\nPcPrintfFile=1\r\n' > QZA46.INI
bounded "$bin" "GETB 1015;LOGOFF" < /dev/null > start.out 2>&1; rc=$?
if [ "$rc" = 0 ] && ! grep -qE "Database Path|GETB\(1015\)" start.out &&
   grep -q "Database Path" ziz81.out && grep -q "GETB(1015)" ziz81.out; then
  pass session_window_gets_the_startup_output
else
  fail "session_window_gets_the_startup_output: exit $rc"; tail -3 start.out
fi
rm -f QZA46.INI ziz81.out

# The input line limit the README gives: 8,095 characters run, one more is reported.
{ printf 'GETB 1015%8086s\n' ""; printf 'GETB 1016%8087s\n' ""; } |
  QZ817_STDOUT=1 QZ817_SESSION_STDIN=1 bounded "$bin" > limit.out 2>&1
if grep -q "GETB(1015)" limit.out && ! grep -q "GETB(1016)" limit.out &&
   [ "$(grep -c "^ERROR: Input Line is too long$" limit.out)" = 1 ]; then
  pass input_line_limit
else
  fail input_line_limit; tail -3 limit.out
fi

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
