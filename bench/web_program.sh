# Sourced by the web benchmarks: starts the release program given as $1 with its web server on a
# free loopback port, in a scratch folder that holds a web version file, and waits until its
# Session answers.  Sets work, pid and port; the trap stops the program and removes the folder.
bin=$(realpath "${1:-build/win/qz817}")
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/app/bin" "$work/html"
cp "$bin" "$work/app/bin/qz817"
printf '<webver webversion="1.0" epoch="1293840000"/>' > "$work/html/webver.xml"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cd "$work"
mkfifo in
QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_WEB_PORT=$port QZ817_STDOUT=1 \
  QZ817_SESSION_STDIN=1 app/bin/qz817 < in > out.txt 2> /dev/null &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout 30 grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
  echo "the program did not start"; exit 1
fi
