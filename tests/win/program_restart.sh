#!/usr/bin/env bash
# A restart of the real program, headless: the Simulator menu's task ticks and the values set in
# the board windows are kept in the settings file and come back at the next start (the plant
# reads as it stood), the store name saved in the RAM image comes back, and a controller refuses
# RUN81, a front end's command, with its reason.
set -u
bin=$1
source "$(dirname "$0")/program_lib.sh"

# The last run left the refrigeration task ticked and sensor 1 set to 45.0 in the SI window.
printf '[Zuv 81]\r\nSimRefrigTask=1\r\n[RA8 Simulator]\r\nValues=1:450\r\n' > QZA46.INI
bounded "$bin" "GETF 4554 BPINDEX 1;PUTS 4829 = Corner Store;SAVERAM;LOGOFF" > out1.txt 2>&1 < /dev/null
rc=$?
[ "$rc" = 0 ] && pass first_run || fail "first_run: exit $rc"
grep -q "GETF(4554,BPINDEX,1) = 45.0" out1.txt && pass sensor_value_back || { fail sensor_value_back; cat out1.txt; }
[ "$(key "Zuv 81" SimRefrigTask)" = 1 ] && pass task_tick_kept || fail "task_tick_kept: '$(key "Zuv 81" SimRefrigTask)'"
[ "$(key "RA8 Simulator" Values)" = "1:450" ] && pass values_kept || fail "values_kept: '$(key "RA8 Simulator" Values)'"

# The next start from the saved image: the store name and the sensor's value are there again.
bounded "$bin" "GETF 4554 BPINDEX 1;GETS 4829;LOGOFF" > out2.txt 2>&1 < /dev/null
rc=$?
[ "$rc" = 0 ] && pass second_run || fail "second_run: exit $rc"
grep -q "GETF(4554,BPINDEX,1) = 45.0" out2.txt && pass sensor_value_after_restart || { fail sensor_value_after_restart; cat out2.txt; }
grep -q "Corner Store" out2.txt && pass store_name_kept || fail store_name_kept

# A start that changes no setting leaves the settings file as it was (the same file, time and
# bytes); one that changes a row writes the file anew with the row's value.
ini_id() { stat -c '%i %Y.%y' QZA46.INI; }
ini_before=$(ini_id); ini_bytes=$(md5sum < QZA46.INI)
bounded "$bin" "LOGOFF" > out_same.txt 2>&1 < /dev/null
[ "$(ini_id)" = "$ini_before" ] && [ "$(md5sum < QZA46.INI)" = "$ini_bytes" ] &&
  pass settings_file_untouched || { fail "settings_file_untouched: $ini_before / $(ini_id)"; cat QZA46.INI; }
font_height=$(key "81 Options" lfHeight)
sed -i "s/^lfHeight=.*/lfHeight=$((font_height + 1))\r/" QZA46.INI
ini_before=$(ini_id)
bounded "$bin" "LOGOFF" > out_row.txt 2>&1 < /dev/null
[ "$(ini_id)" != "$ini_before" ] && [ "$(key "81 Options" lfHeight)" = "$font_height" ] &&
  pass settings_file_written_for_a_row || { fail "settings_file_written_for_a_row"; cat QZA46.INI; }

# RUN81 on the controller, typed as a Session line: the reason, nothing sent to the controller's
# own link services, and the next line runs.
printf 'RUN81 TEST\nGETTIME 0\nLOGOFF\n' | QZ817_SESSION_STDIN=1 bounded "$bin" > out3.txt 2>&1
grep -q "RUN81 may only be run from the ZAR 46" out3.txt && pass run81_refused || { fail run81_refused; cat out3.txt; }
grep -q "UNKNOWN WRITE FNC CODE" out3.txt && fail run81_sent || pass run81_not_sent
grep -q "Seconds since 1970  : 0" out3.txt && pass next_line_runs || fail next_line_runs

echo "$passed passed, $fails failed"
[ "$fails" = 0 ]
