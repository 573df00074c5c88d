#!/usr/bin/env bash
# The real qz817 with its Session window open from the settings file ("SessionWin=1"): commands
# from standard input print into the window (mirrored to standard output), the end of the input
# closes the program cleanly, and the window's closing is not recorded by the program's exit.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
printf '[Zuv 81]\r\nSessionWin=1\r\n' > QZA46.INI
out=$(printf 'VARS\nGETTIME 0\nCMDBUF\nIMPORT nosuch.txt\n' | QZ817_SESSION_STDIN=1 bounded "$bin" 2>&1); rc=$?
want=("unit_type          = 81" "Day of Week         : Thu \(4\)" " >01:" "Cannot open IMPORT file nosuch.txt")
if [ "$rc" != 0 ]; then echo "FAIL exit $rc"; fails=1; fi
for w in "${want[@]}"; do
  if ! grep -qE -- "$w" <<<"$out"; then echo "FAIL no '$w'"; fails=1; fi
done
if ! grep -q "SessionWin=1" QZA46.INI; then echo "FAIL the exit recorded the window as closed"; fails=1; fi
[ "$fails" = 0 ] && echo "ok   session window program"
[ "$fails" = 0 ]
