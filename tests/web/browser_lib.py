"""The shared harness of the browser tests: the real program on the loopback in scratch folders of
its own, headless Chromium driven by Selenium, bounded waits, a screenshot on failure, and an
independent way to read what the controller holds (XML requests and Session commands).

The program runs from a second name of its file in a scratch folder (its database folder), with a
settings file, a web port and a unit-link rendezvous folder (QZ817_LINK_DIR) of its own, so that a
simulator the user runs, or another test, never meets it.  Chromium and its driver are the Debian
packages (/usr/bin/chromium, /usr/bin/chromedriver, python3-selenium), never downloaded.  Every
process is ended by its process id.

A test script:

    from browser_lib import run, Program
    def steps(t):              # t: a Run (program, browser, waits, step names)
        t.step("log in")
        t.log_in("50", "93516")
        ...
    sys.exit(run(steps, sys.argv))      # argv: script QZ817 SHOT_DIR
"""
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
import xml.etree.ElementTree as ET

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# The bounds of the waits: every wait ends as soon as what it waits for is there, so the bounds only
# end a run that hangs; they are generous, since the sanitizers and a loaded machine slow the
# program and the browser many times over.
WAIT = 60            # seconds, every browser wait and every Session answer
START_WAIT = 180     # seconds for the program to start (the sanitizer build starts slowly)
POLL = 0.05          # seconds between two looks
# The users of the factory table: the supervisor (row 1) and a user of the "Alarms" row (7).
SUPERVISOR = ("50", "93516")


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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def until(what, timeout=WAIT, message=None):
    """Calls what() until it returns a true value, which is returned; fails after timeout."""
    end = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = what()
            if value:
                return value
        except AssertionError as e:
            last = e
        if time.monotonic() >= end:
            raise AssertionError(message or f"waited {timeout} s in vain{': ' + str(last) if last else ''}")
        time.sleep(POLL)


class Program:
    """qz817 in a scratch folder, Session commands in, its console out, its web port on the
    loopback."""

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
        self.exe = exe
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QZ817_INI=os.path.join(self.work, "QZA46.INI"),
                        QZ817_STDOUT="1", QZ817_WEB_PORT=str(self.port), QZ817_SESSION_STDIN="1",
                        QZ817_LINK_DIR=link)
        self.lines = []
        self.lock = threading.Lock()
        self._launch()

    def _launch(self):
        self.proc = subprocess.Popen([self.exe], cwd=self.work, env=self.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        threading.Thread(target=self._read, args=(self.proc,), daemon=True).start()

    def _read(self, proc):
        for line in proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\r\n"))

    def restarted(self):
        """Saves the database to the RAM image of the scratch folder and starts the program again
        on it, as a controller restarts: what only a start does (a device slot's description
        loaded from the library) is then done for the settings made before.  The web port and
        folders stay; the console lines of both runs are kept in order."""
        since = self.mark()
        self.send("SAVERAM")
        self.wait_for(r"Saved [0-9]+ parameters", since)
        self._end()
        since = self.mark()
        self._launch()
        self.started()
        self.wait_for(r"Restored [0-9]+ SRAM and Flash params from WIN81\.RAM", since, START_WAIT)

    def started(self):
        self.send("HELP")
        self.wait_for("SESSION COMMANDS", 0, START_WAIT)
        until(lambda: self._web_answers(), START_WAIT, "the web server never answered")

    def _web_answers(self):
        try:
            self.xml("read_date_time")
            return True
        except OSError:
            return False

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def mark(self):
        with self.lock:
            return len(self.lines)

    def wait_for(self, pattern, since, timeout=WAIT):
        def found():
            if self.proc.poll() is not None:
                raise RuntimeError(f"the program ended ({self.proc.returncode}); last lines: {self.lines[-5:]}")
            with self.lock:
                for line in self.lines[since:]:
                    if re.search(pattern, line):
                        return line
            return None
        return until(found, timeout, f"the program printed no line matching {pattern!r}; last lines: {self.lines[-5:]}")

    def ask(self, command, pattern=r"\S"):
        since = self.mark()
        self.send(command)
        return self.wait_for(pattern, since)

    def putval(self, parm, *idx_value):
        *idx, value = idx_value
        where = " ".join(str(i) for i in idx)
        return self.ask(f"PUTVAL {parm} {where} = {value}".replace("  ", " "), rf"\({parm}[,)]")

    def getval(self, parm, *idx):
        """The stored number (a list value's text that the console adds is left out)."""
        line = self.ask(f"GETVAL {parm} {' '.join(str(i) for i in idx)}".strip(), rf"\({parm}[,)0-9A-Z ]*\) = ")
        value = line.rsplit("=", 1)[1].strip()
        number = re.match(r"-?\d+", value)
        return number.group(0) if number else value

    def getfval(self, parm, *idx):
        line = self.ask(f"GETFVAL {parm} {' '.join(str(i) for i in idx)}".strip(), rf"\({parm}[,)0-9A-Z ]*\) = ")
        return line.rsplit("=", 1)[1].strip()

    def puts(self, parm, *idx_text):
        *idx, text = idx_text
        return self.ask(f"PUTS {parm} {' '.join(str(i) for i in idx)} = {text}", rf"\({parm}[,)]")

    def gets(self, parm, *idx):
        line = self.ask(f"GETS {parm} {' '.join(str(i) for i in idx)}".strip(), rf"\({parm}[,)0-9A-Z ]*\) = ")
        # The console writes the text up to its end mark, "\\0".
        return line.split("=", 1)[1].strip().split("\\0", 1)[0]

    def xml(self, action, attrs=None, inner=""):
        """One request as a tool sends it (no browser headers); the reply's root element."""
        text = f'<cmd action="{action}"'
        for k, v in (attrs or {}).items():
            text += f' {k}="{v}"'
        text += f">{inner}</cmd>" if inner else "/>"
        form = urllib.parse.urlencode({"xml": text}).encode()
        request = urllib.request.Request(self.base + "/html/xml.cgi", data=form, headers={"Accept-Encoding": "identity"})
        with urllib.request.urlopen(request, timeout=WAIT) as reply:
            body = reply.read()
        if body[:2] == b"\x1f\x8b":
            import gzip
            body = gzip.decompress(body)
        return ET.fromstring(body)

    def _end(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(WAIT)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait()

    def stop(self):
        self._end()
        shutil.rmtree(self.work, ignore_errors=True)


# ---- the test plant ----

# Session commands that make a small store: a rack of two suction groups with a condenser and two
# circuits on the first group, a second rack, two HVAC units, two lighting zones, meters, the
# miscellaneous points and a schedule.  Numbers are database parameters.
# A rack is made by giving it suction groups, as the Control tab makes it: the store then marks it
# as existing and counts it, so the rack count stays the number of racks that exist.
RACK_COUNT = 1008
RACK_EXISTS = 1012
RACK_PLACES = 5
PLANT = [
    (1010, 1, 2), (1010, 2, 1),          # two racks: suction groups per rack
    (1301, 1, 2), (1302, 1, 1, 0), (1302, 1, 2, 0),   # two sensor circuits on group 1
    (1310, 1, 1, 4),       # circuit 1 has electric defrost
    (1501, 1, 1),          # rack 1 has an air-cooled condenser
    (3004, 2), (3006, 1, 1), (3006, 2, 1), (3005, 1, 1),   # two HVAC units
    (4004, 2),             # two lighting zones
    (5501, 2), (5511, 1), (5521, 1), (5531, 1),   # on/off inputs, a relay, a sensor, an output
    (2200, 1),             # one meter
    (6800, 1),             # one schedule (the schedule list links to its page)
]


def build_plant(program):
    for entry in PLANT:
        program.putval(*entry)
    existing = sum(program.getval(RACK_EXISTS, r) == "1" for r in range(1, RACK_PLACES + 1))
    count = int(program.getval(RACK_COUNT))
    if count != existing:
        raise AssertionError(f"the test plant counts {count} racks, {existing} exist")
    start_control(program)


def start_control(program):
    # The simulator runs the refrigeration control when asked, at one pass a second.
    program.send("FASTALGO")
    program.send("STARTR")


# Generic nodes and the device slots of their descriptions (database parameters): a node's
# slot, a slot's device id, file name and category (a bit of each kind the device may run), and a
# node's description, by which the store names the object the node runs.
NODE_SLOT = 4200
SLOT_DEVICE_ID = 4201
SLOT_FILE = 4203
SLOT_CATEGORY = 4204
NODE_DESCRIPTION = 4241
NEW_NODE = 65535            # an address parameter given this value gets a node of its own
# Devices of the built-in library: (device id, description file, category).
PACK_CONTROLLER = ("QZP220_010x", "qzp220.edf", 2)


def device_slot(program, slot, device):
    """Device slot `slot` (1-10) holds the library's description of `device`; the description is
    loaded at the next start (Program.restarted)."""
    device_id, filename, category = device
    program.puts(SLOT_DEVICE_ID, slot, device_id)
    program.puts(SLOT_FILE, slot, filename)
    program.putval(SLOT_CATEGORY, slot, 1, category)


def generic_node(program, address_parm, idx, address, slot=0, description=""):
    """A generic node at network address `address` for the object of the address parameter at
    the indexes (a list), of device slot `slot` (0: no device assigned) and named `description`;
    its node number."""
    where = " ".join(str(i) for i in idx)
    program.ask(f"PUTVAL {address_parm} {where} = {NEW_NODE}", rf"\({address_parm}[,)]")
    program.ask(f"PUTW BP_NUM {address_parm} {where} = {address}", rf"\(0,{address_parm}[,)]")
    node = program.getval(address_parm, *idx)
    program.ask(f"PUTVAL {NODE_SLOT} BPINDEX {node} = {slot}", rf"\({NODE_SLOT},BPINDEX")
    if description:
        program.ask(f"PUTS {NODE_DESCRIPTION} BPINDEX {node} 1 = {description}", rf"\({NODE_DESCRIPTION},BPINDEX")
    return int(node)


# ---- the browser ----

class Browser:
    def __init__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1024,768", "--lang=en-US"):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.service = Service(executable_path=CHROMEDRIVER)
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_page_load_timeout(WAIT)

    def console_errors(self):
        """The browser's console messages of level SEVERE since the last call."""
        return [e for e in self.driver.get_log("browser") if e.get("level") == "SEVERE"]

    def http_errors(self):
        """Responses of status 400 or above since the last call (performance log)."""
        import json
        bad = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.responseReceived":
                response = message["params"]["response"]
                if response.get("status", 200) >= 400:
                    bad.append(f"{response['status']} {response['url']}")
        return bad

    def quit(self):
        pid = self.service.process.pid if self.service.process else None
        try:
            self.driver.quit()
        except Exception:  # noqa: BLE001 - the driver is ended by its pid below
            pass
        if pid:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def live_element(found, locate):
    """The element `found`, kept up to date: the client redraws what it shows (a tab's rows on
    each refresh, a list when its data comes), so an element found a moment ago may be gone when
    it is used.  Each use of this one that meets such a stale element finds it again with `locate`
    (as it was found: its selector, below its parent found the same way) and is done again, within
    WAIT; elements found below it are kept up to date the same way."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.remote.webelement import WebElement
    from selenium.common.exceptions import StaleElementReferenceException, NoSuchElementException

    class LiveElement(WebElement):
        def __init__(self, element, again):
            super().__init__(element.parent, element.id)
            self._again_locate = again

        def _again(self, use):
            end = time.monotonic() + WAIT
            while True:
                try:
                    return use()
                except StaleElementReferenceException:
                    if time.monotonic() >= end:
                        raise
                # Redrawn: the new element, as soon as the page holds it.
                while True:
                    try:
                        self._id = self._again_locate().id
                        break
                    except (StaleElementReferenceException, NoSuchElementException):
                        if time.monotonic() >= end:
                            raise
                        time.sleep(POLL)

        # Every command on the element (text, tag name, click, clear, typing, finding below it)
        # goes through _execute; the attribute and display checks are scripts given the element.
        def _execute(self, command, params=None):
            return self._again(lambda: WebElement._execute(self, command, dict(params) if params else None))

        def get_attribute(self, name):
            return self._again(lambda: WebElement.get_attribute(self, name))

        def is_displayed(self):
            return self._again(lambda: WebElement.is_displayed(self))

        def find_element(self, by=By.ID, value=None):
            def below():
                return WebElement.find_element(self, by, value)
            return LiveElement(below(), below)

    return LiveElement(found, locate)


class Run:
    """What a test's steps use: the program, the browser, the waits of the client's hooks."""

    def __init__(self, program, browser, shots):
        from selenium.webdriver.common.by import By
        from selenium.common.exceptions import StaleElementReferenceException, NoSuchElementException
        from selenium.webdriver.support.ui import WebDriverWait
        self.By = By
        self.program = program
        self.browser = browser
        self.driver = browser.driver
        self.shots = shots
        self.name = "start"
        self.args = []
        self.wait = WebDriverWait(self.driver, WAIT, poll_frequency=POLL,
                                  ignored_exceptions=(StaleElementReferenceException, NoSuchElementException))

    def step(self, name):
        self.name = name
        print(f"-- {name}", flush=True)

    def until(self, what, message=None):
        return self.wait.until(lambda d: what(), message)

    def css(self, selector):
        """The element of the selector (NoSuchElementException when there is none), kept up to date
        when the page redraws it (live_element)."""
        def locate():
            return self.driver.find_element(self.By.CSS_SELECTOR, selector)
        return live_element(locate(), locate)

    def again(self, action, message=None):
        """Runs action() until it gets through without meeting an element the page redrew meanwhile
        (stale, or not there again yet); its value.  For a sequence of uses that must be done
        whole on the same elements (typing into two boxes, then saving), bounded by WAIT."""
        from selenium.common.exceptions import StaleElementReferenceException, NoSuchElementException
        end = time.monotonic() + WAIT
        while True:
            try:
                return action()
            except (StaleElementReferenceException, NoSuchElementException) as e:
                if time.monotonic() >= end:
                    raise AssertionError(f"{message or 'the page kept changing'}: {type(e).__name__}") from e
                time.sleep(POLL)

    def all(self, selector):
        return self.driver.find_elements(self.By.CSS_SELECTOR, selector)

    def open(self, fragment=""):
        self.driver.get(self.program.base + "/" + fragment)
        self.until(lambda: self.driver.execute_script("return document.readyState") == "complete")

    def ready(self, view=None):
        """Waits until the view shown has drawn its first replies; its root element."""
        selector = f'#view[data-view="{view}"][data-ready="1"]' if view else '#view[data-ready="1"]'
        return self.until(lambda: self.css(selector), f"the view {view or ''} never became ready")

    def go(self, fragment):
        """Opens a URL fragment of the client (#/view?...) and waits for its view."""
        fragment = fragment if fragment.startswith("#") else "#" + fragment
        self.driver.execute_script(
            "document.getElementById('view').dataset.ready = '0';"
            "if (location.hash === arguments[0]) window.dispatchEvent(new HashChangeEvent('hashchange'));"
            "else location.hash = arguments[0];", fragment)
        return self.ready()

    def status(self):
        return self.css("#status").text

    def status_is(self, text, kind=None):
        def check():
            s = self.css("#status")
            return text in s.text and (kind is None or kind in s.get_attribute("class").split())
        self.until(check, f"the status line never said {text!r} ({kind}); it says {self.status()!r}")

    def log_in(self, acct, code, expect_ok=True):
        self.css("#acct").clear()
        self.css("#acct").send_keys(acct)
        self.css("#code").send_keys(code)
        self.css("#login-button").click()
        if expect_ok:
            self.until(lambda: self.css("#logout").is_displayed(), "the log-in was not accepted")
            self.ready()

    def log_out(self):
        self.css("#logout").click()
        self.until(lambda: self.css("#login-button").is_displayed())
        self.ready()

    def nav(self, obj=None, view=None):
        selector = "nav a"
        if view:
            selector += f'[data-view="{view}"]'
        if obj:
            selector += f'[data-object="{obj}"]'
        return self.until(lambda: self.css(selector), f"no navigation link {selector}")

    def open_object(self, obj):
        self.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
        self.nav(obj).click()
        return self.ready("page")

    def tab(self, label, level=None):
        """Opens the tab of the shown page whose label is given; waits for its rows."""
        def find():
            for a in self.all(".strip a.tab"):
                if a.text.strip() == label and (level is None or a.get_attribute("data-level") == str(level)):
                    return a
            return None
        if self.again(lambda: "chosen" in self.until(find, f"no tab {label!r}").get_attribute("class").split()):
            return
        self.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
        self.again(lambda: self.until(find, f"no tab {label!r}").click())
        self.ready("page")
        self.until(lambda: any(a.text.strip() == label for a in self.all(".strip a.tab.chosen")), f"tab {label} not chosen")

    def row(self, label):
        return self.until(lambda: self.css(f'tr.row[data-label="{label}"]'), f"no row {label!r}")

    def row_value(self, label):
        return self.row(label).find_element(self.By.CSS_SELECTOR, ".value").text.strip()

    def fill(self, label, values, save=True):
        """Enters values into a row's editors ({field: text}; a list's shown text for a select) and
        saves them with the row's button.  The row may be redrawn while it is filled in (its tab
        refreshes): what is typed is looked at before the save, and typed again on the row as
        redrawn until it shows (a few rounds; a box that changes what it is given is then saved
        as it stands, for the program to judge)."""
        from selenium.webdriver.support.ui import Select
        fill_rounds = 3

        def shows(box, value):
            if box.tag_name == "select":
                return Select(box).first_selected_option.text.strip() == value
            return box.get_attribute("value") == value

        def typed():
            row = self.row(label)
            boxes = []
            for field, value in values.items():
                box = row.find_element(self.By.CSS_SELECTOR, f'[data-field="{field}"]')
                if box.tag_name == "select":
                    Select(box).select_by_visible_text(value)
                else:
                    box.clear()
                    box.send_keys(value)
                boxes.append((box, value))
            return all(shows(box, value) for box, value in boxes)

        for _ in range(fill_rounds):
            if self.again(typed, f"the row {label!r} could not be filled in"):
                break
        if save:
            self.again(lambda: self.row(label).find_element(self.By.CSS_SELECTOR, "button.save").click(),
                       f"the row {label!r} could not be saved")

    def edit(self, label, value, field="value"):
        """Enters a value into a row's editor and saves it."""
        self.driver.execute_script("document.getElementById('status').textContent = ''")
        self.fill(label, {field: value})

    def row_error(self, label):
        return self.row(label).find_element(self.By.CSS_SELECTOR, ".row-error").text

    def shot(self, name):
        path = os.path.join(self.shots, name + ".png")
        try:
            self.driver.save_screenshot(path)
        except Exception:  # noqa: BLE001
            return "(none)"
        return path


def run(steps, argv, plant=True, seed=None):
    """Runs a test's steps against a fresh program and browser; 0 when every step passed.  A
    test's seed(program), when given, adds to the plant settings that take effect only at a start
    (a generic node's device slot, whose description the start loads from the library): the
    program is then restarted on its saved database before the browser opens."""
    if len(argv) < 3:
        print(f"usage: {os.path.basename(argv[0])} QZ817 SHOT_DIR [ARGS...]")
        return 2
    package = missing_package()
    if package:
        print(f"FAIL: the Debian package {package} is not installed (make deps installs it)")
        return 1
    shots = argv[2]
    os.makedirs(shots, exist_ok=True)
    test = os.path.splitext(os.path.basename(argv[0]))[0]
    program = Program(argv[1])
    browser = None
    t = None
    try:
        program.started()
        if plant and not seed:
            build_plant(program)
        elif seed:
            for entry in PLANT if plant else []:
                program.putval(*entry)
            seed(program)
            program.restarted()
            start_control(program)
        browser = Browser()
        t = Run(program, browser, shots)
        t.args = argv[3:]
        steps(t)
        print(f"ok: {test}")
        return 0
    except Exception as e:  # noqa: BLE001 - every failure is reported with its screenshot
        shot = t.shot(f"{test}_failure") if t else "(none)"
        print(f"FAIL {test} at step '{t.name if t else 'start'}': {type(e).__name__}: {e}\nscreenshot: {shot}")
        if t:
            for entry in browser.console_errors():
                print("console:", entry.get("message"))
        return 1
    finally:
        if browser:
            browser.quit()
        program.stop()


class ForeignSite:
    """A web server of another site on the loopback (its own address or port), serving the given
    pages by path: the attacker's pages of the cross-site tests.  `host` is the name its address
    (base) is written with, the address itself by default."""

    def __init__(self, pages, address="127.0.0.1", host=None):
        bodies = {path: text.encode() for path, text in pages.items()}

        class Pages(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = bodies.get(self.path, b"")
                self.send_response(200 if body else 404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer((address, 0), Pages)
        self.base = f"http://{host or address}:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
