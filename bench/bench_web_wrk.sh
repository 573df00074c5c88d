#!/usr/bin/env bash
# The web request path of the real program (release build) against the server's own limit, as
# ratios measured in one run against the same server with wrk (2 threads, 32 connections, over
# loopback): read_webversion answers at least half as many requests per second as a static file of
# the same size from the same server, and read_list of a rack's Status tab at least a third.
# The server keeps its limits: it listens on the loopback address, closes each connection after
# one request and hands every request to the main thread, one at a time.  The three addresses
# take turns, three runs of 5 seconds each (WEB_WRK_SECONDS changes that); the best of each counts.
# WEB_SERVER_CPUS and WEB_CLIENT_CPUS pin the program and wrk (taskset lists), for a loaded
# machine.
set -u
if ! command -v wrk > /dev/null; then
  echo "wrk is missing (Debian package wrk; make bench installs it)"; exit 1
fi
. "$(dirname "$0")/web_program.sh"
version_url=$(xml_url '<cmd action="read_webversion"/>')
# The reply must be the version, not an error.
body=$(curl -s "$version_url")
case "$body" in
  *"<version>1.0</version>"*) ;;
  *) echo "read_webversion gives no version"; exit 1 ;;
esac
# A static file of the web folder as long as read_webversion's reply body.
printf '%*s' "${#body}" '' | tr ' ' 'x' > html/same_size.txt
static_url="http://127.0.0.1:$port/html/same_size.txt"
find_rack_page
if [ -z "$rack_xml" ]; then
  echo "no rack page was found"; exit 1
fi
rack_url=$(xml_url "$rack_xml")
if ! curl -s "$rack_url" | grep -q 'error="0"'; then
  echo "the rack page gives an error"; exit 1
fi

# The program's processor time so far (user and system, in clock ticks).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
tick_us=$((1000000 / $(getconf CLK_TCK)))

declare -A best=([static]=0 [version]=0 [rack]=0) cpu=([static]=0 [version]=0 [rack]=0) \
  done=([static]=0 [version]=0 [rack]=0)
errors=""
for _ in 1 2 3; do
  for what in static version rack; do
    url_var="${what}_url"
    before=$(cpu_ticks)
    "${pin_client[@]}" wrk -t2 -c32 -d"${WEB_WRK_SECONDS:-5}"s "${!url_var}" > wrk.txt 2>&1
    cpu[$what]=$(( ${cpu[$what]} + $(cpu_ticks) - before ))
    done[$what]=$(( ${done[$what]} + $(awk '/requests in/ { print $1 }' wrk.txt) ))
    rate=$(awk '/^Requests\/sec:/ { printf "%d", $2 }' wrk.txt)
    if grep -q "Non-2xx\|Socket errors" wrk.txt; then
      errors="$errors $what: $(grep -h "Non-2xx\|Socket errors" wrk.txt | tr -s ' ' | head -2 | tr '\n' ';')"
    fi
    [ "${rate:-0}" -gt "${best[$what]}" ] && best[$what]=$rate
  done
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
# The program's processor time per request answered (all its threads), a figure that a loaded
# machine moves less than the rates.
per_request() { awk -v t="${cpu[$1]}" -v n="${done[$1]}" -v us="$tick_us" 'BEGIN { printf "%.0f", (n > 0 ? t * us / n : 0) }'; }
echo "wrk, 2 threads, 32 connections, best of 3 runs of ${WEB_WRK_SECONDS:-5} s:"
echo "  static file of ${#body} bytes: ${best[static]} requests/s, $(per_request static) us of the" \
     "program's processor time per request"
echo "  read_webversion (${#body} bytes): ${best[version]} requests/s," \
     "$(ratio "${best[version]}" "${best[static]}") of the static file (target 0.50 or more)," \
     "$(per_request version) us per request"
echo "  rack page (read_list of a rack's Status tab): ${best[rack]} requests/s," \
     "$(ratio "${best[rack]}" "${best[static]}") of the static file (target 0.33 or more)," \
     "$(per_request rack) us per request"
[ -n "$errors" ] && echo "  errors:$errors"
exit 0
