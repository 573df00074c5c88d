#!/usr/bin/python3
"""A page of another site in headless Chromium that embeds images pointing at the controller, as a
technician's browser would load it: the images ask for a change of the store name with the
factory code and for log-ins with wrong codes, by GET.  The controller is reached by the PC's host
name, as on a LAN address: the browser then sends no header that names the page (no Origin for an
image, no Referer under the page's policy, no Sec-Fetch-Site for an address that is not secure).
Nothing changes (read back by a read request and the Session), and the wrong codes lock nobody.

The foreign site is a server of its own on another loopback address (127.0.0.2); the browser is
told that the host name is 127.0.0.1, so that no traffic leaves the loopback.

Usage: browser_cross_site_test.py QZ817 SHOT_DIR
"""
import html
import os
import socket
import sys
import urllib.parse

from browser_lib import SUPERVISOR, WAIT, ForeignSite, Program, missing_package, until

STORE_NAME = 4829
FOREIGN_ADDRESS = "127.0.0.2"
WRONG_CODES = 12     # more than the lock takes
PAGE = """<!DOCTYPE html><html><head><meta name="referrer" content="no-referrer"></head><body>
{images}
<script>
window.loaded = 0;
for (const img of document.images) {{
  const done = () => {{ window.loaded++; }};
  if (img.complete) done(); else {{ img.onload = done; img.onerror = done; }}
}}
</script></body></html>"""


def chromium(host_name):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                f"--host-resolver-rules=MAP {host_name} 127.0.0.1"):
        options.add_argument(arg)
    service = Service(executable_path="/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_page_load_timeout(WAIT)
    return driver, service


def image(url):
    return f'<img referrerpolicy="no-referrer" src="{html.escape(url)}">'


def main(argv):
    if len(argv) < 3:
        print(f"usage: {argv[0]} QZ817 SHOT_DIR")
        return 2
    package = missing_package()
    if package:
        print(f"FAIL: the Debian package {package} is not installed (make deps installs it)")
        return 1
    os.makedirs(argv[2], exist_ok=True)
    program = Program(argv[1])
    driver = service = foreign = None
    try:
        program.started()
        before = program.xml("read_units").findtext("store_name")
        assert before != "Hacked", before
        host_name = socket.gethostname()
        controller = f"http://{host_name}:{program.port}/html/xml.cgi?"
        user = f'acct="{SUPERVISOR[0]}" auth="{SUPERVISOR[1]}"'
        urls = [controller + urllib.parse.urlencode(
            {"xml": f'<cmd action="write_unit" {user}><store_name>Hacked</store_name></cmd>'})]
        urls += [controller + urllib.parse.urlencode(
            {"xml": f'<cmd action="getauth" acct="{SUPERVISOR[0]}" auth="{20000 + n}"/>'}) for n in range(WRONG_CODES)]
        foreign = ForeignSite({"/page.htm": PAGE.format(images="\n".join(image(u) for u in urls))},
                              address=FOREIGN_ADDRESS)
        driver, service = chromium(host_name)
        since = program.mark()
        driver.get(foreign.base + "/page.htm")
        until(lambda: driver.execute_script("return window.loaded") == len(urls),
              message="the foreign page's images never finished")
        # Every image was asked for (the controller's console has no line for a refused GET, so
        # the requests are counted by their replies: the images' loads ended).
        by_request = program.xml("read_units").findtext("store_name")
        by_session = program.gets(STORE_NAME)
        assert by_request == before and by_session == before, \
            f"the foreign page changed the store name to {by_request!r} / {by_session!r}"
        root = program.xml("getauth", {"acct": SUPERVISOR[0], "auth": SUPERVISOR[1]})
        assert root.findtext("authorization") == "01-01", f"the wrong codes locked the supervisor out: {root.attrib}"
        assert not any("Web log-in: wrong code" in line for line in program.lines[since:]), "wrong codes were counted"
        print("ok: browser_cross_site_test")
        return 0
    except Exception as e:  # noqa: BLE001 - every failure is reported with its screenshot
        shot = os.path.join(argv[2], "browser_cross_site_failure.png")
        if driver:
            try:
                driver.save_screenshot(shot)
            except Exception:  # noqa: BLE001
                shot = "(none)"
        print(f"FAIL browser_cross_site_test: {type(e).__name__}: {e}\nscreenshot: {shot}")
        return 1
    finally:
        if driver:
            try:
                driver.quit()
            except Exception:  # noqa: BLE001 - the driver is ended by its pid below
                pass
        if service and service.process:
            try:
                os.kill(service.process.pid, 9)
            except ProcessLookupError:
                pass
        if foreign:
            foreign.stop()
        program.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
