#!/usr/bin/env bash
# Runs the real qz817 program and talks to its web server with curl: the XML request entry by GET
# and POST, error replies, compression, static files, the not-found reply, paths outside the web
# folder, files that must not run, write methods, the listening address and the settings key that
# changes it.  The program runs in a scratch folder, its database folder, so that its web folder
# ("html" below the database folder) is a scratch folder too.
set -u
bin=$1
source "$(dirname "$0")/../win/program_lib.sh"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; exec 3>&- 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/app/bin"
# A second name of the program's file (the sanitizer build is hundreds of megabytes), or a copy
# where the scratch folder is on another file system.
ln "$bin" "$work/app/bin/qz817" 2>/dev/null || cp "$bin" "$work/app/bin/qz817"
printf 'SECRET' > "$work/secret.txt"
printf '[Zuv 81]\r\nSECRET=1\r\n' > "$work/QZA46.INI"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
unset QZ817_MSGBOX
export QZ817_STDOUT=1 QZ817_WEB_PORT=$port
url=http://127.0.0.1:$port

# Session commands come from a pipe that stays open until the end; the answer to HELP shows that
# the main loop runs, and the web server starts before it.
mkfifo in
QZ817_SESSION_STDIN=1 app/bin/qz817 < in > out.txt 2> err.txt &
pid=$!
exec 3> in
echo HELP >&3
if ! timeout "$WAIT_LIMIT" grep -q -m1 "SESSION COMMANDS" <(tail -f out.txt); then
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
reply() {  # the exact bytes of a plain reply with this body (its length in bytes)
  printf 'HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\nContent-Length: %d \r\n\r\n%s' "$(printf '%s' "$1" | wc -c)" "$1"
}
webver='<cmd action="read_webversion"/>'

# The web folder is made at start and holds the browser client, each file with the client's mark,
# and the modules the build writes from the controller's tables (codes.js, kinds.js).
client_files=$( (ls -A "$(dirname "$0")/../../web/client"; echo codes.js; echo kinds.js) | sort | tr '\n' ' ')
if [ -d html ] && [ "$(ls -A html | sort | tr '\n' ' ')" = "$client_files" ] &&
   head -1 html/index.htm | grep -q 'qz817 web client' && head -1 html/main.js | grep -q 'qz817 web client' &&
   head -1 html/codes.js | grep -q 'qz817 web client'; then
  ok web_folder_made
else
  fail web_folder_made; ls -A html
fi
code=$(curl -s -o got.txt -w '%{http_code}' "$url/")
if [ "$code" = 200 ] && cmp -s got.txt html/index.htm; then ok client_at_root; else fail "client_at_root: $code"; fi
printf '<html>web index</html>' > html/index.htm

# Without the version file, then with it.
body="$decl"'<resp action="read_webversion" error="0"><operation>Failed</operation></resp>'
reply "$body" > want.txt
curl -s -i -G --data-urlencode "xml=$webver" "$url/html/xml.cgi" > got.txt
same webversion_without_file want.txt got.txt

printf '<webver webversion="3.1.0" timestamp="2011-01-01"/>' > html/webver.xml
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

# An empty or absent variable asks for nothing: error 4.
reply "$decl<resp error=\"4\">Error in CGI Input</resp>" > want.txt
curl -s -i -G --data-urlencode "xml=" "$url/html/xml.cgi" > got.txt
same empty_variable want.txt got.txt
curl -s -i "$url/html/xml.cgi" > got.txt
same no_variable want.txt got.txt
curl -s -i --data "other=1" "$url/html/xml.cgi" > got.txt
same no_variable_posted want.txt got.txt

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

# The configuration page by name, by GET and by POST: its tab strip; then the rows of its Time tab
# (85 items), gzip-framed as a reply above 1024 bytes unless the request says compress="0".
cfg='<cmd action="read_table" table_name="configure"/>'
curl -s --compressed -G --data-urlencode "xml=$cfg" "$url/html/xml.cgi" > cfg_get.txt
curl -s --compressed --data-urlencode "xml=$cfg" "$url/html/xml.cgi" > cfg_post.txt
if cmp -s cfg_get.txt cfg_post.txt && grep -q '<tabitem index="0" label="Time" ' cfg_get.txt &&
   grep -q 'label="Save Database" emptytab="1" type="150">' cfg_get.txt && grep -q '<tabcount>8</tabcount>' cfg_get.txt; then
  ok read_table_configure
else
  fail read_table_configure; head -c 600 cfg_get.txt; echo
fi
time_tab='<cmd action="read_list" table_name="configure" index="0"/>'
curl -s -D head_list.txt --compressed -G --data-urlencode "xml=$time_tab" "$url/html/xml.cgi" > list_gz.txt
curl -s -D head_list0.txt -G --data-urlencode "xml=<cmd compress=\"0\" action=\"read_list\" table_name=\"configure\" index=\"0\"/>" "$url/html/xml.cgi" > list_plain.txt
if grep -q $'^Content-Encoding: gzip\r$' head_list.txt && ! grep -q "Content-Encoding" head_list0.txt &&
   grep -q '<listcount>29</listcount>' list_gz.txt && [ "$(grep -o '<listitem ' list_gz.txt | wc -l)" = 29 ] &&
   grep -q '<listcount>29</listcount>' list_plain.txt; then
  ok read_list_time
else
  fail read_list_time; head -5 head_list.txt; head -c 600 list_gz.txt; echo
fi

# Static files: the index page, a missing file (404 with the server's text), paths outside the root.
curl -s "$url/" > got.txt
if [ "$(cat got.txt)" = '<html>web index</html>' ]; then ok index_page; else fail "index_page: $(head -c 100 got.txt)"; fi
code=$(curl -s -o got.txt -w '%{http_code}' "$url/html/missing.htm")
if [ "$code" = 404 ] && [ "$(cat got.txt)" = 'Oops. File not found! This is a custom error handler.' ]; then ok not_found; else fail "not_found: $code"; fi
leaked=0
for p in '/../secret.txt' '/html/../../secret.txt' '/%2e%2e/secret.txt' '/%2E%2E%2fsecret.txt' \
         '/html/..%2f..%2fsecret.txt' "/$work/secret.txt" '//secret.txt' '/html/' '/html' \
         '/secret.txt' '/QZA46.INI' '/app/bin/qz817' '/html/link/secret.txt' '/html/up.txt'; do
  [ "$p" = /html/link/secret.txt ] && ln -s "$work" html/link
  [ "$p" = /html/up.txt ] && ln -s ../secret.txt html/up.txt
  code=$(curl -s --path-as-is -o got.txt -w '%{http_code}' "$url$p")
  if grep -q SECRET got.txt || grep -qi "index of" got.txt || [ "$code" = 200 ] || cmp -s got.txt app/bin/qz817; then
    leaked=1; echo "  served $p ($code)"
  fi
done
if [ "$leaked" = 0 ]; then ok outside_web_folder; else fail outside_web_folder; fi

# Scripts and server-side includes are files like any other: sent as they are, never run.
printf '#!/bin/sh\nprintf "Content-Type: text/plain\\n\\nRAN"; id\n' > html/t.cgi
printf '<!--#exec cmd="id" -->' > html/t.shtml
printf '<?php echo "RAN"; ?>' > html/t.php
chmod +x html/t.cgi
ran=0
for f in t.cgi t.shtml t.php; do
  curl -s -o got.txt "$url/html/$f"
  cmp -s got.txt "html/$f" || { ran=1; echo "  $f: $(head -c 80 got.txt)"; }
done
if [ "$ran" = 0 ]; then ok nothing_runs; else fail nothing_runs; fi

# Write methods are refused and change nothing; HEAD has no body; no cross-origin header.
c1=$(curl -s -o /dev/null -w '%{http_code}' -X PUT --data-binary new "$url/html/new.txt")
c2=$(curl -s -o /dev/null -w '%{http_code}' -X DELETE "$url/html/index.htm")
if [ "$c1" = 405 ] && [ "$c2" = 405 ] && [ ! -e html/new.txt ] && [ -e html/index.htm ]; then
  ok write_methods_refused; else fail "write_methods_refused: $c1 $c2"; fi
curl -s -I "$url/html/index.htm" > head.txt
curl -s -D headers.txt -o /dev/null -H 'Origin: http://elsewhere' "$url/html/index.htm"
if grep -q $'^Content-Length: 22\r$' head.txt && ! grep -qi '^access-control' headers.txt; then
  ok head_and_no_cross_origin; else fail head_and_no_cross_origin; cat head.txt headers.txt; fi

# Ranges of a file: one range the file holds is sent as that part, one it cannot give gets 416
# with the file's size and no body, any other Range header the whole file; every reply states
# the exact length of its body.
printf '0123456789' > html/ten.txt
bad_range=0
for c in 'bytes=2-5|206|2345' 'bytes=7-|206|789' 'bytes=-3|206|789' 'bytes=8-100|206|89' \
         'bytes=-20|206|0123456789' 'bytes=5-2|416|' 'bytes=10-|416|' 'bytes=10-12|416|' \
         'bytes=-0|416|' 'bytes=99999999999999999999999-|416|' 'bytes=1-2,4-5|200|0123456789' \
         'items=1-2|200|0123456789' 'bytes=x-y|200|0123456789' 'bytes=-|200|0123456789'; do
  IFS='|' read -r range want_code want_body <<<"$c"
  code=$(curl -s -D range_head.txt -o range_body.txt -w '%{http_code}' -H "Range: $range" "$url/html/ten.txt")
  length=$(tr -d '\r' < range_head.txt | sed -n 's/^[Cc]ontent-[Ll]ength: *//p')
  if [ "$code" != "$want_code" ] || [ "$(cat range_body.txt)" != "$want_body" ] ||
     [ "$length" != "${#want_body}" ]; then
    bad_range=1; echo "  $range: $code, length '$length', body '$(head -c 40 range_body.txt)'"
  fi
  if [ "$want_code" = 416 ] && ! grep -q $'^Content-Range: bytes \*/10\r$' range_head.txt; then
    bad_range=1; echo "  $range: no Content-Range with the size"
  fi
done
code=$(curl -s -I -o range_head.txt -w '%{http_code}' -H 'Range: bytes=5-2' "$url/html/ten.txt")
if [ "$code" != 416 ] || ! grep -q $'^Content-Length: 0\r$' range_head.txt; then bad_range=1; echo "  HEAD: $code"; fi
if [ "$bad_range" = 0 ]; then ok file_ranges; else fail file_ranges; fi

# A request whose text is not UTF-8 is no document (error 9): none of its bytes comes back in a
# reply declared UTF-8.  Character references to no character stay as they are written, and a
# lone surrogate of UTF-16 text becomes the replacement character.
n=0
for xml in $'<cmd action="read_webversion"><x>\xff\xfe</x></cmd>' \
           $'<cmd action="read_webversion"><x>\xc3</x></cmd>' \
           $'<cmd action="read_webversion"><x>\xc0\xaf</x></cmd>' \
           $'<cmd action="read_webversion"><x>\xed\xa0\x80</x></cmd>' \
           $'<cmd action="read_webversion"><x>\xf4\x90\x80\x80</x></cmd>' \
           $'<cmd action="read_webversion" \xe9="1"/>'; do
  n=$((n+1))
  reply "$decl<resp error=\"9\">Error in XML Parser</resp>" > want.txt
  curl -s -i -G --data-urlencode "xml=$xml" "$url/html/xml.cgi" > got.txt
  same "not_utf8_$n" want.txt got.txt
done
tail_of_reply='<operation>Success</operation><version>3.1.0</version><timestamp>2011-01-01</timestamp></resp>'
reply "$decl"$'<resp action="read_webversion" error="0"><x>&amp;#xD800; &amp;#x110000; \xc3\xa9\xf0\x9f\x98\x80</x>'"$tail_of_reply" > want.txt
curl -s -i -G --data-urlencode 'xml=<cmd action="read_webversion"><x>&#xD800; &#x110000; &#233;&#x1F600;</x></cmd>' "$url/html/xml.cgi" > got.txt
same char_refs_to_no_character want.txt got.txt
python3 -c 'import sys; t="<cmd action=\"read_webversion\"><x>\ud800</x></cmd>".encode("utf-16-le", "surrogatepass"); sys.stdout.buffer.write(b"\xff\xfe" + t)' > utf16.bin
reply "$decl"$'<resp action="read_webversion" error="0"><x>\xef\xbf\xbd</x>'"$tail_of_reply" > want.txt
curl -s -i --data-urlencode "xml@utf16.bin" "$url/html/xml.cgi" > got.txt
same utf16_lone_surrogate want.txt got.txt

# The simulator's requests and the file requests, by the default supervisor (row 1): a task started
# and reported, a database file saved and listed, a site file deleted from the web folder only.
user='acct="50" auth="93516"'
post() { curl -s --compressed --data-urlencode "xml=$1" "$url/html/xml.cgi"; }
post "<cmd action=\"sim_enable_task\" $user taskname=\"refig\" status=\"1\"/>" > /dev/null
if post '<cmd action="sim_read_task"/>' | grep -q '<refig_task_status>1</refig_task_status>'; then
  ok sim_task_started
else
  fail sim_task_started
fi
post "<cmd action=\"win_savedatabase\" $user filename=\"webtest\" description=\"From the web\"/>" > saved.txt
if grep -q '<operation>Success</operation>' saved.txt &&
   post "<cmd action=\"win_loaddatabase\" $user/>" | grep -q 'filename="webtest" version="[A-Z][0-9][0-9]\.[0-9][0-9][0-9]"[^>]*description="From the web"'; then
  ok database_saved_and_listed
else
  fail database_saved_and_listed; head -c 300 saved.txt
fi
printf 'x' > html/site2.viz
printf 'x' > keep.viz
post "<cmd action=\"delete_files\" $user type=\"edf\"><file filename=\"site2.viz\" directory=\"/User/html\"/><file filename=\"keep.viz\" directory=\"$work\"/><file filename=\"../keep.viz\" directory=\"/User/html\"/></cmd>" > deleted.txt
if [ ! -e html/site2.viz ] && [ -e keep.viz ] && grep -q 'error="0"' deleted.txt; then
  ok delete_files_web_folder_only
else
  fail delete_files_web_folder_only; head -c 300 deleted.txt
fi

# Session commands with an answer: the first new console line matching the pattern, waited for
# at most WAIT_LIMIT seconds.
ask() {  # command, pattern
  local from=$(( $(wc -l < out.txt) + 1 ))
  echo "$1" >&3
  timeout "$WAIT_LIMIT" grep -m1 -- "$2" <(tail -n +"$from" -f out.txt)
}
# The text of an element and the value of an attribute in a reply.
element() { sed -n "s:.*<$1>\([^<]*\)</$1>.*:\1:p" | head -1; }
row_attr() {  # the attribute of the first row named in a reply
  grep -o "<listitem [^>]*name=\"$1\"[^>]*" | head -1 | grep -o " $2=\"[^\"]*\"" | cut -d'"' -f2
}
MIS_RO_COUNT=5511 MIS_RO=5512 DIGI_ALARM_COUNT=4631 MIS_SI_COUNT=5521 MIS_SI=5522

# Relay 3 on a point of its own with one alarm: its page's Settings tab lists the alarm set-up
# rows; the alarm switched on from the browser shows its settings, and a delay written on its row
# is stored in the alarm configuration (the next read builds the list from it again).
ask "PUTVAL $MIS_RO_COUNT = 3" "PIV ($MIS_RO_COUNT)" > /dev/null
ask "PUTVAL $MIS_RO 3 = 65535" "PIV ($MIS_RO,3)" > /dev/null
relay_point=$(ask "GETVAL $MIS_RO 3" "GEIV($MIS_RO,3)" | sed 's/.*= *//' | tr -d '\r')
ask "PUTVAL $DIGI_ALARM_COUNT BPINDEX $relay_point = 1" "PIV ($DIGI_ALARM_COUNT" > /dev/null
relay_page=$(post '<cmd action="read_status" stype="17" nodetype="1" combo="16" arg1="3"/>' | element tableaddress)
relay="tableaddress=\"$relay_page\" index=\"1\" useparent=\"1\" parentpnum=\"$MIS_RO_COUNT\" parentbnum=\"3\""
post "<cmd action=\"read_list\" compress=\"0\" $relay/>" > relay.txt
alarm_put=$(row_attr "Alarm 1" enterfunc < relay.txt)
if [ -n "$alarm_put" ] && [ "$(row_attr "Alarm 1" value < relay.txt)" = Disabled ] &&
   grep -q 'name="Control Input"' relay.txt && ! grep -q 'name="  Time"' relay.txt; then
  ok relay_settings_alarm_rows
else
  fail relay_settings_alarm_rows; head -c 600 relay.txt; echo
fi
edit() {  # the row's put, parameter, index 2, display and value kinds; then the value
  post "<cmd action=\"write_list\" $relay $user enterfunc=\"$1\" pnum=\"$2\" bnum=\"0\" over=\"$3\" token=\"$4\" type=\"$5\" ival=\"$6\" value=\"$6\" audit2=\"Alarm 1\"/>"
}
edit "$alarm_put" "$(row_attr "Alarm 1" pnum < relay.txt)" 1 4 256 2 > edited.txt
post "<cmd action=\"read_list\" compress=\"0\" $relay/>" > relay.txt
time_put=$(row_attr "  Time" enterfunc < relay.txt)
if grep -q '<operation>Success</operation>' edited.txt && [ -n "$time_put" ] &&
   edit "$time_put" "$(row_attr "  Time" pnum < relay.txt)" 1 "$(row_attr "  Time" token < relay.txt)" \
        "$(row_attr "  Time" type < relay.txt)" 25 | grep -q '<operation>Success</operation>' &&
   [ "$(post "<cmd action=\"read_list\" compress=\"0\" $relay/>" | row_attr "  Time" value)" = 25 ]; then
  ok relay_alarm_written
else
  fail relay_alarm_written; head -c 400 edited.txt; echo
fi

# A sensor logged in history from the history set-up's Sensors tab: its rate row shows the new
# rate; a row past the 600 list entries is refused.
ask "PUTVAL $MIS_SI_COUNT = 1" "PIV ($MIS_SI_COUNT)" > /dev/null
ask "PUTVAL $MIS_SI 1 = 65535" "PIV ($MIS_SI,1)" > /dev/null
history_page=$(post '<cmd action="read_list" table_name="configure" index="6"/>' | element tableaddress)
sensors="tableaddress=\"$history_page\" index=\"3\""
post "<cmd action=\"read_list\" compress=\"0\" $sensors/>" > sensors.txt
rate() {  # index 2 of the row, then the rate choice
  post "<cmd action=\"write_list\" $sensors $user enterfunc=\"$(row_attr "Misc Sensor 1" enterfunc < sensors.txt)\" pnum=\"$(row_attr "Misc Sensor 1" pnum < sensors.txt)\" bnum=\"0\" over=\"$1\" token=\"4\" type=\"256\" ival=\"$2\" value=\"$2\"/>"
}
if [ "$(row_attr "Misc Sensor 1" value < sensors.txt)" = Off ] &&
   rate "$(row_attr "Misc Sensor 1" over < sensors.txt)" 3 | grep -q '<operation>Success</operation>' &&
   [ "$(post "<cmd action=\"read_list\" compress=\"0\" $sensors/>" | row_attr "Misc Sensor 1" value)" = "01 Min" ] &&
   rate 601 3 | grep -q '<operation>Failed</operation>'; then
  ok history_point_logged
else
  fail history_point_logged; head -c 600 sensors.txt; echo
fi

# The server listens on the loopback address only: another address of this PC gets no answer.
other=$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9]+\.' | grep -v '^127\.' | head -1)
if [ -n "$other" ]; then
  curl -s -m 5 -o /dev/null "http://$other:$port/html/index.htm"; rc=$?
  if [ "$rc" = 7 ]; then ok loopback_only; else fail "loopback_only: curl $rc on $other"; fi
fi

# A request writes nothing on standard error (the trace goes to the debugger output only).
before=$(wc -c < err.txt)
for i in 1 2 3 4 5; do curl -s -G --data-urlencode "xml=$webver" "$url/html/xml.cgi" > /dev/null; done
if [ "$(wc -c < err.txt)" = "$before" ]; then ok no_line_per_request; else fail no_line_per_request; tail -3 err.txt; fi

# The end of the input closes the program normally.
exec 3>&-
wait "$pid"; rc=$?
pid=""
if [ "$rc" = 0 ]; then ok exit; else fail "exit: $rc"; fi

# The settings key WebAddress names the address to listen on: here every interface.
if [ -n "$other" ]; then
  printf '[Zuv 81]\r\nWebAddress=0.0.0.0\r\n' > QZA46.INI
  QZ817_SESSION_STDIN=1 app/bin/qz817 < in > out2.txt 2> err2.txt &
  pid=$!
  exec 3> in
  echo HELP >&3
  if timeout "$WAIT_LIMIT" grep -q -m1 "SESSION COMMANDS" <(tail -f out2.txt) &&
     [ "$(curl -s -m 5 "http://$other:$port/html/index.htm")" = '<html>web index</html>' ]; then
    ok web_address_setting
  else
    fail web_address_setting
  fi
  exec 3>&-
  wait "$pid"
  pid=""
fi

echo "$passes passed, $fails failed"
[ "$fails" = 0 ]
