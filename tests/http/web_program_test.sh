#!/usr/bin/env bash
# Runs the real qz817 program and talks to its web server with curl: the XML request entry by GET
# and POST, error replies, compression, static files, the not-found reply and paths outside the
# web root.  The program runs from a scratch copy so that its web root (the folder above the
# program's folder) is a scratch folder too.
set -u
bin=$1
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; exec 3>&- 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/app/bin" "$work/app/html"
cp "$bin" "$work/app/bin/qz817"
printf '<html>web index</html>' > "$work/app/html/index.htm"
printf 'SECRET' > "$work/secret.txt"
cd "$work"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export QT_QPA_PLATFORM=offscreen QZ817_INI="$work/QZA46.INI" QZ817_STDOUT=1 QZ817_WEB_PORT=$port
url=http://127.0.0.1:$port

# Session commands come from a pipe that stays open until the end; the answer to HELP shows that
# the main loop runs, and the web server starts before it.
mkfifo in
QZ817_SESSION_STDIN=1 app/bin/qz817 < in > out.txt 2> err.txt &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout 30 grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
  echo "FAIL: the program did not start"; tail -5 out.txt err.txt; exit 1
fi

fails=0
passes=0
ok() { echo "ok   $1"; passes=$((passes+1)); }
fail() { echo "FAIL $1"; fails=$((fails+1)); }
same() {   # name, wanted file, got file
  if cmp -s "$2" "$3"; then ok "$1"; else fail "$1"; echo "  wanted: $(head -c 400 "$2" | cat -A)"; echo "  got:    $(head -c 400 "$3" | cat -A)"; fi
}
decl='<?xml version="1.0" encoding="utf-8"?>'
reply() {  # the exact bytes of a plain reply with this body
  printf 'HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\nContent-Length: %d \r\n\r\n%s' "${#1}" "$1"
}
webver='<cmd action="read_webversion"/>'

# Without the version file, then with it.
body="$decl"'<resp action="read_webversion" error="0"><operation>Failed</operation></resp>'
reply "$body" > want.txt
curl -s -i -G --data-urlencode "xml=$webver" "$url/html/xml.cgi" > got.txt
same webversion_without_file want.txt got.txt

printf '<webver webversion="3.1.0" timestamp="2011-01-01"/>' > app/html/webver.xml
body="$decl"'<resp action="read_webversion" error="0"><operation>Success</operation><version>3.1.0</version><timestamp>2011-01-01</timestamp></resp>'
reply "$body" > want.txt
curl -s -i -G --data-urlencode "xml=$webver" "$url/html/xml.cgi" > got.txt
same webversion_get want.txt got.txt
curl -s -i --data-urlencode "xml=$webver" "$url/html/xml.cgi" > got.txt
same webversion_post want.txt got.txt

# Error replies.
for c in '2|<cmd action="read_webversion" foo="1"/>|Error in XML Attributes' \
         '11|<cmd action="foo"/>|Error in XML Attribute Value' \
         '10|<cmd action="name"/>|Error in Data Access' \
         '3|<cmd action="read_refrigeration"/>|Error in XML Command'; do
  IFS='|' read -r code xml text <<<"$c"
  reply "$decl<resp error=\"$code\">$text</resp>" > want.txt
  curl -s -i -G --data-urlencode "xml=$xml" "$url/html/xml.cgi" > got.txt
  same "error_$code" want.txt got.txt
done

# An empty or absent variable: the connection closes with no bytes (curl: empty reply, 52).
curl -s -G --data-urlencode "xml=" "$url/html/xml.cgi" > got.txt; rc=$?
if [ "$rc" = 52 ] && [ ! -s got.txt ]; then ok empty_variable; else fail "empty_variable: curl $rc"; fi
curl -s "$url/html/xml.cgi" > got.txt; rc=$?
if [ "$rc" = 52 ] && [ ! -s got.txt ]; then ok no_variable; else fail "no_variable: curl $rc"; fi

# A long reply is gzip-compressed unless the request says compress="0"; both give one body.
pad=$(head -c 3000 /dev/zero | tr '\0' 'p')
curl -s -D head_gz.txt --compressed -G --data-urlencode "xml=<cmd action=\"read_webversion\"><pad>$pad</pad></cmd>" "$url/html/xml.cgi" > gz_body.txt
curl -s -D head_plain.txt -G --data-urlencode "xml=<cmd action=\"read_webversion\"><pad>$pad</pad></cmd>" -H 'Accept-Encoding: identity' "$url/html/xml.cgi" -o raw_gz.bin
curl -s -D head_0.txt -G --data-urlencode "xml=<cmd compress=\"0\" action=\"read_webversion\"><pad>$pad</pad></cmd>" "$url/html/xml.cgi" > plain_body.txt
sed 's/ compress="0"//' plain_body.txt > plain_body_cut.txt
if grep -q $'^Content-Encoding: gzip\r$' head_gz.txt && ! grep -q "Content-Encoding" head_0.txt &&
   [ "$(wc -c < plain_body.txt)" -gt 1024 ] && cmp -s gz_body.txt plain_body_cut.txt &&
   grep -q "Content-Length: $(wc -c < raw_gz.bin) " head_plain.txt; then
  ok compression
else
  fail compression; head -5 head_gz.txt head_0.txt
fi

# Static files: the index page, a missing file (404 with the server's text), paths outside the root.
curl -s "$url/" > got.txt
if [ "$(cat got.txt)" = '<html>web index</html>' ]; then ok index_page; else fail "index_page: $(head -c 100 got.txt)"; fi
code=$(curl -s -o got.txt -w '%{http_code}' "$url/html/missing.htm")
if [ "$code" = 404 ] && [ "$(cat got.txt)" = 'Oops. File not found! This is a custom error handler.' ]; then ok not_found; else fail "not_found: $code"; fi
leaked=0
for p in '/../secret.txt' '/html/../../secret.txt' '/%2e%2e/secret.txt' '/%2E%2E%2fsecret.txt' \
         '/html/..%2f..%2fsecret.txt' "/$work/secret.txt" '//secret.txt' '/html/' '/html'; do
  code=$(curl -s --path-as-is -o got.txt -w '%{http_code}' "$url$p")
  if grep -q SECRET got.txt || grep -qi "index of" got.txt || [ "$code" = 200 ]; then
    leaked=1; echo "  served $p ($code)"
  fi
done
if [ "$leaked" = 0 ]; then ok outside_root; else fail outside_root; fi

# The end of the input closes the program normally.
exec 3>&-
wait "$pid"; rc=$?
pid=""
if [ "$rc" = 0 ]; then ok exit; else fail "exit: $rc"; fi

echo "$passes passed, $fails failed"
[ "$fails" = 0 ]
