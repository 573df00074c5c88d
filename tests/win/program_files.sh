#!/usr/bin/env bash
# Session commands on files, directories, INI values and device files in the real program,
# typed on standard input: what a user reads back, the files written and the refusals' boxes.
set -u
bin=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/program_lib.sh"
export QZ817_STDOUT=1 QZ817_SESSION_STDIN=1
mkdir -p WIN mmi data
cp "$src/Mmi/content/screens/00-0001.scr" mmi/
cd WIN
run() { printf '%s\n' "$@" | bounded "$bin" 2>&1; }
has() {   # name, output, extended pattern
  if grep -qE -- "$3" <<<"$2"; then pass "$1"; else fail "$1: no '$3'"; tail -5 <<<"$2"; fi
}
hasnt() {
  if grep -qE -- "$3" <<<"$2"; then fail "$1: found '$3'"; else pass "$1"; fi
}

printf 'int a; // one\n/* two */int b; \\\nint c;\n' > a.c
out=$(run "INI w320" "INI TendRight=5" "INI x=1" "INI h320=abc" "INI h320=-3" "INI h320=12" \
          "PDFILE 3 45" "PDFILE 3-4 45" "PDLIST 0-1" \
          "SAVESCREEN 00-0001 .bak" "SAVESCREEN .backup" "SAVESCREEN 0-1" "SAVESCREEN ALL" \
          "STRIPCOMMENTS a.c b.c" "CD ../data" "CD" "CD nosuch")
has ini_view "$out" '^INI w320=[0-9]+; INI h320=[0-9]+$'
has ini_refused "$out" 'MSGBOX .*Syntax:  INI key\[=\]\[newvalue\]'
[ "$(grep -c 'Syntax:  INI key' <<<"$out")" = 3 ] && pass ini_three_refusals || fail "ini_three_refusals: $(grep -c 'Syntax:  INI key' <<<"$out")"
grep -qE '^TendRight=1' "$QZ817_INI" && pass ini_tendright_stored || fail ini_tendright_stored
grep -qE '^h320=12' "$QZ817_INI" && pass ini_h320_stored || fail ini_h320_stored
has pdfile_refused "$out" 'MSGBOX .*Syntax:  PDFILE  file_range  \[outfile\]'
has pdfile_written "$out" '^values for 0 device files written to 45$'
[ -f 45 ] && pass pdfile_outfile || fail pdfile_outfile
has pdlist_installed "$out" '^2 DLIST entries installed in device_file\[9\] and written to ./dlist.txt$'
[ "$(grep -c '^dfile        9' dlist.txt)" = 2 ] && pass pdlist_dumps || fail pdlist_dumps
has savescreen_saved "$out" '^Saved .*00-0001\.bak$'
[ -f ../mmi/00-0001.bak ] && pass savescreen_file || fail savescreen_file
[ "$(grep -c 'Syntax:  SAVESCREEN' <<<"$out")" = 2 ] && pass savescreen_refused || fail savescreen_refused
[ "$(grep -cE '^(Saved |ERROR trying to write: )' <<<"$out")" = 744 ] && pass savescreen_all_743 \
  || fail "savescreen_all_743: $(grep -cE '^(Saved |ERROR trying to write: )' <<<"$out")"
has strip_done "$out" '^Stripped comments from a.c \(wrote as b.c\)$'
[ "$(cat b.c)" = "$(printf 'int a; \r\nint b; int c;\r')" ] && pass strip_content || fail "strip_content: $(od -c b.c | head -3)"
has cd_data "$out" "^CD: $(cd ../data && pwd -P)/\$"
[ "$(grep -c "^CD: $(cd ../data && pwd -P)/\$" <<<"$out")" = 2 ] && pass cd_again || fail cd_again
has cd_invalid "$out" '^CD: invalid path \(nosuch\)$'

# A slot loaded by the device library from the built-in archive, as a node asks for it, dumped
# by PDFILE: byte for byte the reviewed file (QZ_UPDATE_EXPECTED=1 writes it instead).
expected="$src/tests/win/tools_expected/dfile_qz2cc303.txt"
out=$(run "PUTS 4201 1 = QZ2CC303_010x" "PUTS 4202 1 = QZ2CC-303US-010x" "PUTS 4203 1 = qz2cc303.edf" \
          "PUTVAL 4204 1 1 = 1" "PUTVAL 4200 BPINDEX 7 = 1" "PDFILE 0 dump.txt")
has dump_written "$out" '^values for 1 device file written to dump.txt$'
if [ -n "${QZ_UPDATE_EXPECTED:-}" ]; then cp dump.txt "$expected"; fi
cmp -s dump.txt "$expected" && pass dump_reviewed || fail "dump_reviewed: $(diff <(tr -d '\r' < "$expected") <(tr -d '\r' < dump.txt) | head -10)"

# The converters' Open dialog cancelled, and answered with a file that is no image.
out=$(QZ817_OPEN_FILES=cancel run "CSI")
has csi_cancelled "$out" '^Running CSI Velmora\.\.\.$'
has csi_no_files "$out" '^No files chosen$'
printf 'S0030000FC\r\n' > x.csi
out=$(QZ817_OPEN_FILES="$PWD/x.csi" run "MOT")
has mot_ran "$out" '^Running MOT Velmora\.\.\.$'
hasnt mot_no_files "$out" 'No files chosen'

# The front end does not know the device-file words.
out=$(printf 'PDFILE 3\n' | bounded "$bin" 46.3.7.E 2>&1)
has pdfile_front_end "$out" 'Unknown command: PDFILE'

echo "passed $passed, failed $fails"
[ "$fails" = 0 ]
