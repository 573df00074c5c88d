#!/usr/bin/env bash
# Runs the real qz817 binary through its test hooks: offscreen, a settings file of its own in a
# scratch directory, console mirrored to standard output, message boxes answered from a script.
# Some checks run without a hook, as a user would.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
check() {   # name, expected exit code, pattern that must appear, pattern that must not, command...
  local name=$1 code=$2 want=$3 avoid=$4; shift 4
  local out rc
  out=$(bounded "$@" < /dev/null 2>&1); rc=$?
  if [ "$rc" != "$code" ]; then fail "$name: exit $rc, wanted $code"; echo "$out" | tail -5; return; fi
  if [ -n "$want" ] && ! grep -qE -- "$want" <<<"$out"; then fail "$name: no '$want'"; echo "$out" | tail -5; return; fi
  if [ -n "$avoid" ] && grep -qE -- "$avoid" <<<"$out"; then fail "$name: found '$avoid'"; return; fi
  pass "$name"
}
count() {   # name, expected count of lines matching pattern, pattern, file
  local n; n=$(grep -cE -- "$3" "$4")
  if [ "$n" = "$2" ]; then pass "$1"; else fail "$1: $n lines of '$3', wanted $2"; tail -3 "$4"; fi
}

# The build time: digits and a line end, and the exit code is that number (as the system keeps it).
out=$("$bin" readsoftwaretime; rc=$?; echo "."; exit $rc); rc=$?
if [[ "$out" =~ ^[0-9]+$'\n'\.$ ]] && [ "$rc" = $(( ${out%%$'\n'*} & 255 )) ]; then pass readsoftwaretime
else fail "readsoftwaretime: '$out' exit $rc"; fi

check help_81 0 "SESSION COMMANDS" "" "$bin" "HELP;LOGOFF"
check unknown_stops 0 "MSGBOX \[.*\] Unknown command: FROB" "SESSION COMMANDS" env QZ817_SESSION_STDIN=1 "$bin" "FROB;HELP;LOGOFF"
check front_end 0 "SESSION COMMANDS" "" "$bin" "46.3.7.E;HELP;LOGOFF"
check get_param 0 "refr_rebuild_patterns" "" "$bin" "GETB 1015;LOGOFF"

# Without the hooks, as a user starts it: console output on standard output while no Session
# window is open; message boxes on standard error, answered at once.
check console_on_stdout 0 "refr_rebuild_patterns +GETB\(1015\) = " "" env -u QZ817_STDOUT "$bin" "GETB 1015;LOGOFF"
out=$(printf 'FROB\nGETB 1015\n' | bounded env -u QZ817_STDOUT -u QZ817_MSGBOX QZ817_SESSION_STDIN=1 "$bin" 2>"$work/err"); rc=$?
if [ "$rc" = 0 ] && grep -q "^\[Ziz 817\] Unknown command: FROB$" "$work/err" && grep -q "GETB(1015)" <<<"$out"; then
  pass headless_box; else fail "headless_box: exit $rc"; cat "$work/err" | tail -3; fi
printf '[ZAR 46]\nSimDbPath=%s/none\n' "$work" > QZA46.INI
out=$(bounded env -u QZ817_STDOUT -u QZ817_MSGBOX "$bin" LOGOFF 2>"$work/err"); rc=$?
if [ "$rc" = 0 ] && grep -q "Invalid Database Path: $work/none" "$work/err" && grep -q "Database Path: ./" <<<"$out"; then
  pass headless_bad_path; else fail "headless_bad_path: exit $rc"; fi
rm -f QZA46.INI

# A signal ends the program through its normal exit path, also after a message box.  The test
# feeds standard input through a pipe it holds open, waits for the wanted line, then signals.
signal_test() {   # name, signal, input line, line to wait for
  local name=$1 sig=$2 input=$3 wait_for=$4 pid rc line
  rm -f in.fifo out.fifo; mkfifo in.fifo out.fifo
  bounded env -u QZ817_MSGBOX QZ817_SESSION_STDIN=1 "$bin" < in.fifo > out.fifo 2>&1 &
  pid=$!
  exec 4> in.fifo 3< out.fifo
  [ -n "$input" ] && printf '%s\n' "$input" >&4
  while IFS= read -r -t "$WAIT_LIMIT" line <&3; do [[ "$line" == *"$wait_for"* ]] && break; done
  # The output is read on to its end: a program whose console pipe fills up waits in its write
  # and cannot take the signal (on a slow machine it writes more before the signal comes).
  cat <&3 > /dev/null &
  local drain=$!
  kill -"$sig" "$pid"; wait "$pid"; rc=$?
  exec 3<&- 4>&-
  wait "$drain"
  if [ "$rc" = 0 ]; then pass "$name"; else fail "$name: exit $rc"; fi
}
signal_test sigterm TERM "" "Database Path"
signal_test sigterm_after_box TERM FROB "Unknown command: FROB"
signal_test sigint_after_box INT FROB "Unknown command: FROB"

# Session commands from standard input; the end of the input closes the program.
out=$(printf 'HELP\n' | QZ817_SESSION_STDIN=1 bounded "$bin" 2>&1); rc=$?
if [ "$rc" = 0 ] && grep -q "SESSION COMMANDS" <<<"$out"; then pass stdin_session; else fail "stdin_session: exit $rc"; fi

# Long lines are never cut: a 2,025-character put of 1,000 values stores every value as given,
# from standard input and from a command line of more than 4,095 characters; a line longer than
# the Session reads is reported and nothing of it runs.
vals=$(for i in $(seq 1 1000); do printf '%d ' $((i % 7)); done)
want=$(for i in $(seq 991 1000); do printf ' %d' $((i % 7)); done)
printf 'PUTB 7652 RANGE 1 1000 = %s\nGETB 7652 RANGE 991 1000\n' "$vals" | QZ817_SESSION_STDIN=1 bounded "$bin" > long.out 2>&1
count long_stdin_line 1 "GETB\(7652,RANGE\(991,1000\)\) =$want\$" long.out
gets=$(for i in $(seq 1 250); do printf 'GETB 1015;'; done)
bounded "$bin" "PUTB 7652 RANGE 1 1000 = $vals;${gets}GETB 7652 RANGE 991 1000;LOGOFF" < /dev/null > cmd.out 2>&1
count long_command_line 1 "GETB\(7652,RANGE\(991,1000\)\) =$want\$" cmd.out
count long_command_line_runs_all 250 "GETB\(1015\) = " cmd.out
{ printf 'PUTB 7652 1 = 5%9000s;PUTB 7652 2 = 5\n' ""; printf 'GETB 7652 RANGE 1 2\n'; } | QZ817_SESSION_STDIN=1 bounded "$bin" > over.out 2>&1
count overlong_stdin_line_reported 1 "^ERROR: Input Line is too long$" over.out
count overlong_stdin_line_runs_nothing 1 "GETB\(7652,RANGE\(1,2\)\) = 0 0$" over.out

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
