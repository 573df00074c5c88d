# Sourced by the web benchmarks: starts the release program given as $1 with its web server on a
# free loopback port, in a scratch folder that holds a web version file, and waits until its
# Session answers.  Sets work, pid and port; the trap stops the program and removes the folder.
# WEB_SERVER_CPUS=<list> pins the program to those CPUs (taskset), so that a loaded machine's
# figures compare; the load client is pinned by the benchmark itself (WEB_CLIENT_CPUS).
bin=$(realpath "${1:-build/win/qz817}")
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/app/bin" "$work/html"
# The program finds its own files beside its binary: a hard link where the file system allows.
ln "$bin" "$work/app/bin/qz817" 2> /dev/null || cp "$bin" "$work/app/bin/qz817"
printf '<webver webversion="1.0" epoch="1293840000"/>' > "$work/html/webver.xml"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
pin_server=()
[ -n "${WEB_SERVER_CPUS:-}" ] && pin_server=(taskset -c "$WEB_SERVER_CPUS")
pin_client=()
[ -n "${WEB_CLIENT_CPUS:-}" ] && pin_client=(taskset -c "$WEB_CLIENT_CPUS")
cd "$work"
mkfifo in
QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_WEB_PORT=$port QZ817_STDOUT=1 \
  QZ817_SESSION_STDIN=1 "${pin_server[@]}" app/bin/qz817 < in > out.txt 2> /dev/null &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout 30 grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
  echo "the program did not start"; exit 1
fi

# The address of "/html/xml.cgi" with the XML text $1 form-encoded.
xml_url() {
  echo "http://127.0.0.1:$port/html/xml.cgi?xml=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1")"
}

# rack_xml: read_list of a seeded rack's Status tab (suction group 1 of rack 1); the suction
# group page's handle is the page whose fourth tab is "Optimization".  Empty when none is found.
find_rack_page() {
  echo "PUTVAL 1010 1 = 1" >&3
  local handle="" h
  for h in $(seq 1 200); do
    if curl -s -G --data-urlencode "xml=<cmd action=\"read_table\" tableaddress=\"$h\"/>" \
         "http://127.0.0.1:$port/html/xml.cgi" | grep -q '<tabitem index="3" label="Optimization"'; then
      handle=$h; break
    fi
  done
  rack_xml=""
  [ -n "$handle" ] && rack_xml="<cmd action=\"read_list\" tableaddress=\"$handle\" combo=\"2\" nodetype=\"255\" arg1=\"1\" index=\"0\" compress=\"0\"/>"
}
