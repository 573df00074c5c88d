# Sourced by the scripts that drive the real qz817: a scratch directory, removed at exit, as the
# working directory; Qt offscreen; a settings file of the program's own there; message boxes
# answered with OK; and the pass and fail counters.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_MSGBOX=ok
passed=0
fails=0
pass() { echo "ok   $1"; passed=$((passed+1)); }
fail() { echo "FAIL $1"; fails=$((fails+1)); }

# A program run that Session lines reach while it runs: `start` starts the program on seed.RAM
# (copied to WIN81.RAM) with `keys` typed into the LCD and the Session commands `args` on its command
# line, standard input kept open on fd 4 for Session lines (`say`) and the output in out.txt;
# `finish` waits until the keys are typed, sends its Session lines, closes the input and waits
# for the program to end.  The program runs with `bin`.
start() {   # keys, command-line Session commands
  cp seed.RAM WIN81.RAM 2>/dev/null
  rm -f in.fifo out.txt; mkfifo in.fifo
  QZ817_KEYS=$1 timeout -k 5 90 "$bin" ${2:+"$2"} < in.fifo > out.txt 2>&1 &
  pid=$!
  exec 4> in.fifo
}
say() { printf '%s\n' "$1" >&4; }
finish() {   # Session lines to run once the keys are typed, then the end of the input
  local i
  for i in $(seq 1 450); do
    grep -q "QZ817_KEYS typed" out.txt && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$1" ] && say "$1"
  exec 4>&-
  wait "$pid"
}
