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
