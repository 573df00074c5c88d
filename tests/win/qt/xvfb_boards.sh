#!/usr/bin/env bash
# The board windows' X-server test: the Qt suite's X test under xvfb-run on the xcb platform.
# Reports itself skipped (77) when no X server can be started here.  The X client libraries keep
# a D-Bus connection buffer until the process ends, which the leak checker is told about.
set -u
suite=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
xvfb-run -a true >/dev/null 2>&1 || { echo "no X server starts"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'leak:libdbus-1.so\n' > lsan.supp
LSAN_OPTIONS="suppressions=$work/lsan.supp" xvfb-run -a env QZ_TEST_X_SERVER=1 QT_QPA_PLATFORM=xcb \
  "$suite" --gtest_filter='BoardWindowQt.OnAnXServer*' > out.txt 2>&1
rc=$?
cat out.txt
if grep -q "SKIPPED" out.txt; then exit 77; fi
exit $rc
