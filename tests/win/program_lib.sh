# Sourced by the scripts that drive the real qz817: a scratch directory, removed at exit, as the
# working directory (the program's database folder); Qt offscreen; a settings file of the
# program's own there; a rendezvous folder of the unit link of its own, so that a simulator the
# user runs (which holds the controller's link services in the default folder) or another test
# never meets the test's program; message boxes answered with OK; and the pass and fail counters.
work=$(mktemp -d)
# At the end, also of a failed check, a program that `start` started and that still runs is ended.
trap '[ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
mkdir -m 700 "$work/link"
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_MSGBOX=ok QZ817_LINK_DIR="$work/link"
passed=0
fails=0
pass() { echo "ok   $1"; passed=$((passed+1)); }
fail() { echo "FAIL $1"; fails=$((fails+1)); }

# The bounds of the waits.  Every wait ends as soon as what it waits for is there; the bounds only
# end a run that hangs, so they are generous: the sanitizers and a loaded machine slow the program
# many times over.  RUN_LIMIT: seconds for one run of the program, start to end; WAIT_LIMIT:
# seconds for one awaited output or answer.
RUN_LIMIT=${RUN_LIMIT:-300}
WAIT_LIMIT=${WAIT_LIMIT:-120}
POLL=0.1   # seconds between two looks
# The command, ended (TERM, then KILL) when it runs longer than RUN_LIMIT seconds (exit 124).  In
# a subshell (a job started with &, a part of a pipeline, a command substitution) timeout takes the
# subshell's place, so that a job's process id is timeout's, which passes the signals it gets on.
# KILL_GRACE: seconds a program has to end after a TERM (the bound's own, or one a test sends to
# the job, which timeout passes on) before it is killed; ending saves the program's state, which
# on a loaded machine under the sanitizers can take more than ten seconds.
KILL_GRACE=${KILL_GRACE:-60}
bounded() {
  if [ "$BASHPID" = "$$" ]; then timeout -k "$KILL_GRACE" "$RUN_LIMIT" "$@"; else exec timeout -k "$KILL_GRACE" "$RUN_LIMIT" "$@"; fi
}
# Runs the command every POLL seconds until it succeeds: 0 as soon as it does, 1 when WAIT_LIMIT
# seconds pass first.
wait_until() {
  local end=$((SECONDS + WAIT_LIMIT))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep "$POLL"
  done
}

# A program run that Session lines reach while it runs: `start` starts the program on seed.RAM
# (copied to WIN81.RAM) with `keys` typed into the LCD and the Session commands `args` on its command
# line, standard input kept open on fd 4 for Session lines (`say`) and the output in out.txt;
# `finish` waits until the keys are typed, sends its Session lines, closes the input and waits
# for the program to end.  The program runs with `bin`; its process id is `pid`.
start() {   # keys, command-line Session commands
  cp seed.RAM WIN81.RAM 2>/dev/null
  rm -f in.fifo out.txt; mkfifo in.fifo
  QZ817_KEYS=$1 bounded "$bin" ${2:+"$2"} < in.fifo > out.txt 2>&1 &
  pid=$!
  exec 4> in.fifo
}
say() { printf '%s\n' "$1" >&4; }
running() { kill -0 "$pid" 2>/dev/null; }
# The output of the run shows the extended pattern.
shows() { grep -qE -- "$1" out.txt 2>/dev/null; }
# Waits until the output of the run shows the pattern: 1 when the program ends or WAIT_LIMIT
# seconds pass first.
wait_out() {   # pattern
  local end=$((SECONDS + WAIT_LIMIT))
  until shows "$1"; do
    if ! running || [ "$SECONDS" -ge "$end" ]; then shows "$1"; return; fi
    sleep "$POLL"
  done
}
# Asks with a Session line until the output shows the pattern (the change the test waits for may
# still be on its way); the line is asked again each second.  1 when the program ends or
# WAIT_LIMIT seconds pass first.
ask_until() {   # Session line, pattern
  local end=$((SECONDS + WAIT_LIMIT)) i
  while running && [ "$SECONDS" -lt "$end" ]; do
    say "$1"
    for i in 1 2 3 4 5 6 7 8 9 10; do
      shows "$2" && return 0
      sleep "$POLL"
    done
  done
  shows "$2"
}
finish() {   # Session lines to run once the keys are typed, then the end of the input
  wait_out "QZ817_KEYS typed"
  [ -n "$1" ] && say "$1"
  exec 4>&-
  wait "$pid"
}
# The value of a key in a section of the run's settings file (empty when missing).
key() {   # section, key: its value in the settings file
  awk -v s="[$1]" -v k="$2" 'BEGIN{FS="="} {sub(/\r$/,"")} /^\[/{on=($0==s)} on && $1==k {print $2}' QZA46.INI
}
