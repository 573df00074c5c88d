#!/usr/bin/env bash
# The real qz817 reads the text-update file of its version (tx02_155.upd) from its database folder
# when the MMI starts: the changes are reported on the console, the file's time and size go into
# the connection values, and a file that is missing, unsigned or changes nothing reports nothing.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
printf '[Zuv 81]\nLanguage=3\n' > QZA46.INI
check() {   # name, pattern that must appear, pattern that must not, command...
  local name=$1 want=$2 avoid=$3; shift 3
  local out
  out=$(bounded "$@" < /dev/null 2>&1)
  if ! grep -qE -- "$want" <<<"$out"; then fail "$name: no '$want'"; echo "$out" | tail -5; return; fi
  if [ -n "$avoid" ] && grep -qE -- "$avoid" <<<"$out"; then fail "$name: found '$avoid'"; echo "$out" | grep -E -- "$avoid" | head -5; return; fi
  pass "$name"
}
# Only the loader's own errors count: other programs of the suite running at the same time may
# hold the web server's port, which the program reports as an error of its own.
query="GETVAL 4841 1 4;LOGOFF"

check no_file "GEIV\(4841,1,4\) = 0" "Text Update" "$bin" "$query"
printf '\xEF\xBB\xBF// site texts\n\nFPH_Access_accepted\nEng Access accepted\nGer Zugriff erlaubt\n' > tx02_155.upd
size=$(stat -c %s tx02_155.upd)
check changes "Text Update changes:" "ERROR parsing" "$bin" "$query"
check german_count "^  Ger: 1" "" "$bin" "$query"
check file_size "GEIV\(4841,1,4\) = $size" "" "$bin" "$query"
check file_time "GEIV\(4841,1,3\) = [1-9][0-9]*" "" "$bin" "GETVAL 4841 1 3;LOGOFF"
printf 'FPH_Access_accepted\nGer Zugriff erlaubt\n' > tx02_155.upd
check no_signature "ERROR parsing Text Updates, line 1:" "Text Update changes" "$bin" "$query"
printf '\xEF\xBB\xBF\nMPH_Operation_Failed\nGer Fehler\n' > tx02_155.upd
check mph_only "GEIV\(4841,1,4\)" "Text Update|ERROR parsing" "$bin" "$query"

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
