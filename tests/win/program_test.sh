#!/usr/bin/env bash
# Runs the real qz817 binary through its test hooks: offscreen, a settings file of its own in a
# scratch directory, console mirrored to standard output, message boxes answered from a script.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_STDOUT=1 QZ817_MSGBOX=ok
fails=0
check() {   # name, expected exit code, pattern that must appear, pattern that must not, command...
  local name=$1 code=$2 want=$3 avoid=$4; shift 4
  local out rc
  out=$(timeout 20 "$@" < /dev/null 2>&1); rc=$?
  if [ "$rc" != "$code" ]; then echo "FAIL $name: exit $rc, wanted $code"; echo "$out" | tail -5; fails=$((fails+1)); return; fi
  if [ -n "$want" ] && ! grep -qE -- "$want" <<<"$out"; then echo "FAIL $name: no '$want'"; echo "$out" | tail -5; fails=$((fails+1)); return; fi
  if [ -n "$avoid" ] && grep -qE -- "$avoid" <<<"$out"; then echo "FAIL $name: found '$avoid'"; fails=$((fails+1)); return; fi
  echo "ok   $name"
}

# The build time: digits only, and the exit code is that number (as the system keeps it).
out=$("$bin" readsoftwaretime); rc=$?
if [[ "$out" =~ ^[0-9]+$ ]] && [ "$rc" = $(( out & 255 )) ]; then echo "ok   readsoftwaretime"; else echo "FAIL readsoftwaretime: '$out' exit $rc"; fails=$((fails+1)); fi

check help_81 0 "SESSION COMMANDS" "" "$bin" "HELP;LOGOFF"
check unknown_stops 0 "MSGBOX \[.*\] Unknown command: FROB" "SESSION COMMANDS" env QZ817_SESSION_STDIN=1 "$bin" "FROB;HELP;LOGOFF"
check front_end 0 "SESSION COMMANDS" "" "$bin" "46.3.7.E;HELP;LOGOFF"
check get_param 0 "refr_rebuild_patterns" "" "$bin" "GETB 1015;LOGOFF"

# SIGTERM ends the program through its normal exit path (the test waits for the start-up line on
# the program's output, then signals).
mkfifo out.fifo
QZ817_SESSION_STDIN=1 "$bin" < <(tail -f /dev/null) > out.fifo 2>&1 &
pid=$!
exec 3< out.fifo
while IFS= read -r -t 20 line <&3; do [[ "$line" == *"Database Path"* ]] && break; done
kill -TERM "$pid"; wait "$pid"; rc=$?
exec 3<&-
if [ "$rc" = 0 ]; then echo "ok   sigterm"; else echo "FAIL sigterm: exit $rc"; fails=$((fails+1)); fi

# Session commands from standard input; the end of the input closes the program.
out=$(printf 'HELP\n' | QZ817_SESSION_STDIN=1 timeout 20 "$bin" 2>&1); rc=$?
if [ "$rc" = 0 ] && grep -q "SESSION COMMANDS" <<<"$out"; then echo "ok   stdin_session"; else echo "FAIL stdin_session: exit $rc"; fails=$((fails+1)); fi

echo "$(( 7 - fails )) passed, $fails failed"
[ "$fails" = 0 ]
