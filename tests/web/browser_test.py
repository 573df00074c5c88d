#!/usr/bin/python3
"""The web client in headless Chromium against the real program: a technician opens a rack's
page, logs in, edits a setting, and sees it stored; refused edits show their errors.  A page of
another site that the technician opens first posts changes to the controller (as a form and as
text/plain, with the factory code): they are refused and change nothing.

Usage: browser_test.py QZ817 SHOT_DIR.  The program runs from a copy in a scratch folder on the
loopback with Session commands on its standard input; Chromium and its driver are the Debian
packages (/usr/bin/chromium, /usr/bin/chromedriver), never downloaded.  Every wait is bounded; a
failed step leaves a screenshot in SHOT_DIR.  The program and the browser are ended by their
process ids.
"""
import html
import http.server
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# The bounds of the waits: every wait ends as soon as what it waits for is there, so the bounds only
# end a run that hangs; they are generous, since the sanitizers and a loaded machine slow the
# program and the browser many times over.
WAIT = 60            # seconds, every browser wait and every Session answer
START_WAIT = 120     # seconds for the program to start (the sanitizer build starts slowly)
GROUP = 1
NEUTRAL_ZONE = 1161  # rfsg_neutral_zone_psi
GROUPS_PER_RACK = 1010
PRESSURE_UNITS = 4801
SUPERVISOR = ("50", "93516")


# The foreign site: its pages post a store-name change to the controller as soon as they load.
FOREIGN_PAGE = """<!DOCTYPE html><html><body>
<form id="f" method="post" enctype="{enctype}" action="{action}">
<input type="hidden" name="xml" value="{xml}"></form>
<script>document.getElementById("f").submit();</script></body></html>"""


class ForeignSite:
    """A web server of another site (localhost on a port of its own) with the attacking pages."""

    def __init__(self, controller, xml):
        pages = {
            "/form.htm": FOREIGN_PAGE.format(enctype="application/x-www-form-urlencoded",
                                             action=controller + "/html/xml.cgi", xml=html.escape(xml)),
            "/plain.htm": FOREIGN_PAGE.format(enctype="text/plain", action=controller + "/html/xml.cgi",
                                              xml=html.escape(xml)),
        }

        class Pages(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = pages.get(self.path, "").encode()
                self.send_response(200 if body else 404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pages)
        self.base = f"http://localhost:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def store_name(base):
    """The store name as read_units tells it, read by a tool (no browser headers)."""
    form = urllib.parse.urlencode({"xml": '<cmd action="read_units"/>'}).encode()
    with urllib.request.urlopen(base + "/html/xml.cgi", data=form, timeout=WAIT) as reply:
        text = reply.read().decode()
    found = re.search(r"<store_name>([^<]*)</store_name>", text)
    assert found, f"read_units gave no store name: {text}"
    return found.group(1)


def missing_package():
    if not os.path.exists(CHROMIUM):
        return "chromium"
    if not os.path.exists(CHROMEDRIVER):
        return "chromium-driver"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium"
    return None


class Program:
    """qz817 in a scratch folder, its database folder, with a rendezvous folder of the unit link of
    its own there (a simulator the user runs holds the controller's link services in the default
    one): Session commands in, its console out."""

    def __init__(self, binary):
        self.work = tempfile.mkdtemp(prefix="qz817_browser_")
        os.makedirs(os.path.join(self.work, "app", "bin"))
        link = os.path.join(self.work, "link")
        os.mkdir(link, 0o700)
        exe = os.path.join(self.work, "app", "bin", "qz817")
        # A second name of the program's file (the sanitizer build is hundreds of megabytes), or a
        # copy where the scratch folder is on another file system.
        try:
            os.link(binary, exe)
        except OSError:
            shutil.copy(binary, exe)
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QZ817_INI=os.path.join(self.work, "QZA46.INI"),
                   QZ817_STDOUT="1", QZ817_WEB_PORT=str(self.port), QZ817_SESSION_STDIN="1",
                   QZ817_LINK_DIR=link)
        self.proc = subprocess.Popen([exe], cwd=self.work, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\r\n"))

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def wait_for(self, pattern, since, timeout=WAIT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                for line in self.lines[since:]:
                    if re.search(pattern, line):
                        return line
            time.sleep(0.05)
        raise AssertionError(f"the program printed no line matching {pattern!r}; last lines: {self.lines[-5:]}")

    def ask(self, command, pattern):
        with self.lock:
            since = len(self.lines)
        self.send(command)
        return self.wait_for(pattern, since)

    def stop(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(WAIT)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        print("usage: browser_test.py QZ817 SHOT_DIR")
        return 2
    package = missing_package()
    if package:
        print(f"FAIL: the Debian package {package} is not installed (make deps installs it)")
        return 1
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions as ec
    from selenium.common.exceptions import StaleElementReferenceException
    from selenium.webdriver.support.ui import Select, WebDriverWait

    shots = sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    program = Program(sys.argv[1])
    driver = None
    step = "start"
    try:
        program.send("HELP")
        program.wait_for("SESSION COMMANDS", 0, START_WAIT)
        program.ask(f"PUTVAL {GROUPS_PER_RACK} 1 = 2", r"\S")

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
            options.add_argument(arg)
        service = Service(executable_path=CHROMEDRIVER)
        driver = webdriver.Chrome(service=service, options=options)
        driver.set_page_load_timeout(WAIT)
        # The client redraws its strips and rows after each reply: an element found just before
        # a redraw is looked up again.
        wait = WebDriverWait(driver, WAIT, ignored_exceptions=(StaleElementReferenceException,))
        base = f"http://127.0.0.1:{program.port}"

        def status_is(text):
            wait.until(lambda d: text in d.find_element(By.ID, "status").text)
            return driver.find_element(By.ID, "status").text

        def row(label):
            """The cells of the row whose label holds `label`."""
            def find(d):
                for tr in d.find_elements(By.CSS_SELECTOR, "#rows tr"):
                    cells = tr.find_elements(By.TAG_NAME, "td")
                    if cells and label in cells[0].text:
                        return cells
                return False
            return wait.until(find)

        def open_settings():
            Select(driver.find_element(By.ID, "page")).select_by_value("o:rack")
            field = driver.find_element(By.ID, "n1")
            field.clear()
            field.send_keys("1")
            driver.find_element(By.ID, "open").click()
            settings = "//div[@class='strip']/button[text()='Settings']"

            def click(d):
                d.find_element(By.XPATH, settings).click()
                return True
            wait.until(click)
            wait.until(ec.presence_of_element_located((By.XPATH, settings + "[@class='chosen']")))

        def edit(label, text):
            def enter(d):
                cells = row(label)
                box = cells[1].find_element(By.TAG_NAME, "input")
                box.clear()
                box.send_keys(text)
                cells[1].find_element(By.TAG_NAME, "button").click()
                return True
            setStatus_clear()
            wait.until(enter)

        def setStatus_clear():
            driver.execute_script("document.getElementById('status').textContent = '';")

        def log_in(acct, code):
            driver.find_element(By.ID, "acct").send_keys(acct)
            driver.find_element(By.ID, "code").send_keys(code)
            driver.find_element(By.ID, "login-button").click()
            wait.until(ec.visibility_of_element_located((By.ID, "logout")))

        def stored():
            line = program.ask(f"GETFVAL {NEUTRAL_ZONE} {GROUP}", rf"\({NEUTRAL_ZONE},{GROUP}\) = ")
            return line.rsplit("=", 1)[1].strip()

        step = "a page of another site"
        before = store_name(base)
        assert before != "Hacked", before
        attack = (f'<cmd action="write_unit" acct="{SUPERVISOR[0]}" auth="{SUPERVISOR[1]}">'
                  "<store_name>Hacked</store_name></cmd>")
        foreign = ForeignSite(base, attack)
        try:
            with program.lock:
                since = len(program.lines)
            for page in ("/form.htm", "/plain.htm"):
                driver.get(foreign.base + page)
                wait.until(lambda d: d.current_url.startswith(base))
                wait.until(lambda d: 'error="69"' in d.page_source)
                assert store_name(base) == before, f"{page} changed the store name to {store_name(base)}"
            # The console tells of it (one line a minute at most).
            program.wait_for(r"write_unit from .* refused: a page of another site asked for it", since)
        finally:
            foreign.stop()

        step = "the client at /"
        driver.get(base + "/")
        wait.until(lambda d: d.title == "QZ817")

        step = "rack 1's Settings tab"
        open_settings()
        label = "Neutral zone"
        shown = wait.until(lambda d: [c.text for c in row(label)] + [len(row(label)[1].find_elements(By.TAG_NAME, "input"))])
        assert shown[1].strip(), f"the setting shows no value: {shown}"
        assert shown[2].strip() == "", f"a unit at psi: {shown}"
        assert shown[3] == 0, "an input before logging in"

        step = "an edit by the supervisor"
        log_in(*SUPERVISOR)
        edit(label, "6.0")
        status_is("Success")
        wait.until(lambda d: row(label)[1].find_element(By.TAG_NAME, "input").get_attribute("value") == "6.0")
        assert stored() == "6.0", stored()

        step = "a value beyond the limit"
        edit(label, "200.0")
        status_is("Failed")
        assert stored() == "6.0", stored()

        step = "bar"
        program.ask(f"PUTVAL {PRESSURE_UNITS} = 2", r"\S")
        open_settings()
        wait.until(lambda d: row(label)[2].text.strip() == "Bar")
        edit(label, "0.6")
        status_is("Success")
        assert stored() == "8.7", stored()

        step = "a code in no row"
        driver.find_element(By.ID, "logout").click()
        log_in("50", "11111")
        edit(label, "0.7")
        status_is("Error 15: Error in User Authorization")
        assert stored() == "8.7", stored()
        print("ok: browser test")
        return 0
    except Exception as e:  # noqa: BLE001 - every failure is reported with its screenshot
        shot = os.path.join(shots, "browser_test_failure.png")
        if driver:
            try:
                driver.save_screenshot(shot)
            except Exception:  # noqa: BLE001
                shot = "(none)"
        print(f"FAIL at step '{step}': {type(e).__name__}: {e}\nscreenshot: {shot}")
        return 1
    finally:
        if driver:
            pid = driver.service.process.pid if driver.service.process else None
            try:
                driver.quit()
            except Exception:  # noqa: BLE001
                if pid:
                    os.kill(pid, signal.SIGKILL)
        program.stop()


if __name__ == "__main__":
    sys.exit(main())
