#!/usr/bin/env bash
# The database inspection words typed into the real qz817's Session (commands on standard input):
# the memory tables, parameter pages written then appended, the name search, the service view's
# log, an LCD colour and the history set-up.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1
printf '[Zuv 81]\r\nSessionWin=1\r\n' > QZA46.INI
cmds='DBMEM
PVAL 4900-4999 20 out.txt
PVAL 4900-4999 20 out.txt
SEARCH RFSG
SEARCH no_such_name_at_all
VIEWNUM 0 0 >>%05d<< 42
VIEW 99999
VIEW -5
RGB 200 0 0 FGMMI
HISTAUTOCONFIG 100
PMEM
CMDBUF
'
out=$(printf '%s' "$cmds" | QZ817_SESSION_STDIN=1 bounded "$bin" 2>&1); rc=$?
want=("^Memory by usage code:" "^TOTAL:   " "^Memory by name prefix:" "^Memory by dimension:"
      "values for [0-9]+ parameters written to out.txt" "values for [0-9]+ parameters appended to out.txt"
      "^Nothing found" "View Buffer, starting at offset 99999" ">>00042<<"
      "History Auto Configured for samples every 60 seconds"
      "parameter memory info written to ./pmem.txt")
if [ "$rc" != 0 ]; then echo "FAIL exit $rc"; fails=1; fi
for w in "${want[@]}"; do
  if ! grep -qE -- "$w" <<<"$out"; then echo "FAIL no '$w'"; fails=1; fi
done
if grep -q "is not available in this build" <<<"$out"; then echo "FAIL a word is not built"; fails=1; fi
# SEARCH RFSG lists rfsg names in lower case.
if ! grep -qE "^[0-9]{4} [A-Z][a-zA-Z ] [a-z_0-9]*rfsg" <<<"$out"; then echo "FAIL SEARCH RFSG found nothing"; fails=1; fi
if [ ! -s out.txt ] || [ ! -s pmem.txt ]; then echo "FAIL files missing"; fails=1; fi
# The dimension table has one row per kind.
dims=$(awk '/^Memory by dimension:/{on=1; n=0; next} on && /^-----  /{count=1; next} count && NF==9{n++} count && NF!=9{print n; exit} END{if (count) print n}' <<<"$out" | head -1)
if [ "$dims" != 227 ]; then echo "FAIL $dims dimension rows"; fails=1; fi
[ "$fails" = 0 ] && echo "ok   session inspection words"
[ "$fails" = 0 ]
