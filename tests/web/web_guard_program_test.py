#!/usr/bin/python3
"""The real qz817 program's web server against requests that try to get round its guards, on the
loopback only: a Host that names another site (a page of that site that took the server's address
under its own name), changes and log-ins sent by GET, many large request bodies at once, bodies in
tiny chunks (few large ones, and many middle-sized ones at once), broken chunked bodies, requests without the "xml" variable, log-ins with another code
of the supervisor's account, log-outs asked by other sites, a history query that its client never
collects, and a client that starts query after query from one address or from many.  Each change is read back through a read
request and the Session.

Usage: web_guard_program_test.py QZ817
"""
import socket
import sys
import threading
import time
import urllib.parse

from browser_lib import SUPERVISOR, WAIT, Program, build_plant  # noqa: E402

STORE_NAME = 4829            # the store name parameter
XML_URL = "/html/xml.cgi"
PARALLEL = 20                # large requests sent at once
LARGE_BODY = 1_300_000       # bytes of each, form-encoded
FORM = "application/x-www-form-urlencoded"

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(f"{'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + str(detail)[:400]}", flush=True)


def exchange(port, request, timeout=WAIT, source="127.0.0.1"):
    """Sends the bytes from the loopback address `source`, reads the reply until the server closes;
    (status line, whole reply)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0)) as s:
        s.sendall(request)
        reply = read_to_end(s)
    return reply.split(b"\r\n", 1)[0].decode("latin-1"), reply


def read_to_end(s):
    """Everything the server sends on the socket until it closes the connection."""
    reply = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            return reply
        reply += chunk


def form(xml):
    return urllib.parse.urlencode({"xml": xml}).encode()


def post(port, body, host, headers=""):
    return (f"POST {XML_URL} HTTP/1.1\r\nHost: {host}\r\nContent-Type: {FORM}\r\n"
            f"Content-Length: {len(body)}\r\n{headers}Connection: close\r\n\r\n").encode() + body


def get(port, query, host, headers=""):
    return f"GET {XML_URL}?{query.decode()} HTTP/1.1\r\nHost: {host}\r\n{headers}Connection: close\r\n\r\n".encode()


def store_name(program):
    by_request = program.xml("read_units").findtext("store_name")
    by_session = program.gets(STORE_NAME)
    return by_request if by_request == by_session else f"{by_request!r} / {by_session!r}"


def hostile_host(program):
    port = program.port
    own = f"127.0.0.1:{port}"
    before = store_name(program)
    write = form(f'<cmd action="write_unit" acct="{SUPERVISOR[0]}" auth="{SUPERVISOR[1]}">'
                 "<store_name>Rebound</store_name></cmd>")
    foreign = f"evil.example:{port}"
    cases = [
        ("a posted change under another site's name, with that site's Origin",
         post(port, write, foreign, f"Origin: http://{foreign}\r\n")),
        ("the same with the browser's headers of a same-origin page",
         post(port, write, foreign, f"Origin: http://{foreign}\r\nSec-Fetch-Site: same-origin\r\n")),
        ("a read under another site's name", post(port, form('<cmd action="read_units"/>'), foreign)),
        ("a file under another site's name", f"GET /html/index.htm HTTP/1.1\r\nHost: {foreign}\r\n\r\n".encode()),
        ("a Host without a name", post(port, write, f":{port}")),
    ]
    for what, request in cases:
        status, reply = exchange(port, request)
        check(f"hostile_host: {what}", status == "HTTP/1.1 421 Misdirected Request", reply[:200])
    check("hostile_host: nothing changed", store_name(program) == before, store_name(program))
    # The server's own names are answered: the loopback name, and the PC's host name.
    for host in (f"localhost:{port}", f"{socket.gethostname()}:{port}"):
        status, reply = exchange(port, post(port, write, host, f"Origin: http://{host}\r\n"))
        check(f"own_host: {host}", status == "HTTP/1.1 200 OK" and b'error="0"' in reply, reply[:300])
    check("own_host: the change was made", store_name(program) == "Rebound", store_name(program))
    program.xml("write_unit", {"acct": SUPERVISOR[0], "auth": SUPERVISOR[1]}, f"<store_name>{before}</store_name>")
    assert store_name(program) == before, store_name(program)


def changes_by_get(program):
    port = program.port
    own = f"127.0.0.1:{port}"
    before = store_name(program)
    time_before = program.xml("read_date_time").findtext("year")
    user = f'acct="{SUPERVISOR[0]}" auth="{SUPERVISOR[1]}"'
    changes = [
        ("write_unit", f'<cmd action="write_unit" {user}><store_name>ByGet</store_name></cmd>'),
        ("set_store_time", f'<cmd action="set_store_time" {user}><year>1</year><month>1</month><day>1</day>'
                           "<hour>1</hour><minute>1</minute><second>1</second></cmd>"),
    ]
    for what, xml in changes:
        status, reply = exchange(port, get(port, form(xml), own))
        check(f"change_by_get: {what} refused", b'error="70"' in reply and b"POST" in reply, reply[-200:])
    check("change_by_get: nothing changed",
          store_name(program) == before and program.xml("read_date_time").findtext("year") == time_before,
          store_name(program))
    # Wrong codes by GET are not looked at: they count toward no lock.
    for n in range(12):
        exchange(port, get(port, form(f'<cmd action="getauth" acct="{SUPERVISOR[0]}" auth="{20000 + n}"/>'), own))
    root = program.xml("getauth", {"acct": SUPERVISOR[0], "auth": SUPERVISOR[1]})
    check("change_by_get: no lock from wrong codes by GET", root.findtext("authorization") == "01-01",
          root.attrib)
    # Reads stay open to GET.
    status, reply = exchange(port, get(port, form('<cmd action="read_units"/>'), own))
    check("read_by_get", b'error="0"' in reply, reply[:200])


def large_bodies(program):
    """PARALLEL requests of LARGE_BODY bytes at once: each gets its reply."""
    port = program.port
    pad = '"' * (LARGE_BODY // 3)   # each quote takes three bytes form-encoded
    body = form(f'<cmd action="read_webversion" compress="0"><p>{pad}</p></cmd>')
    request = post(port, body, f"127.0.0.1:{port}")
    statuses = [None] * PARALLEL
    took = [0.0] * PARALLEL

    def one(k):
        t0 = time.monotonic()
        try:
            statuses[k], reply = exchange(port, request, timeout=WAIT)
            if statuses[k] == "HTTP/1.1 200 OK" and len(reply) < len(pad):
                statuses[k] = f"short reply of {len(reply)} bytes"
        except OSError as e:
            statuses[k] = f"no reply: {e}"
        took[k] = time.monotonic() - t0

    threads = [threading.Thread(target=one, args=(k,)) for k in range(PARALLEL)]
    t0 = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    total = time.monotonic() - t0
    answered = sum(1 for s in statuses if s == "HTTP/1.1 200 OK")
    check(f"large_bodies: {PARALLEL} x {len(body)} bytes at once all answered ({total:.1f} s, "
          f"slowest {max(took):.1f} s)", answered == PARALLEL, statuses)


def no_variable(program):
    """A request of the XML entry without the "xml" variable (or with an empty one) is told so."""
    port = program.port
    own = f"127.0.0.1:{port}"
    cases = [
        ("GET without a query", f"GET {XML_URL} HTTP/1.1\r\nHost: {own}\r\nConnection: close\r\n\r\n".encode()),
        ("GET with another variable", get(port, b"other=1", own)),
        ("GET with an empty one", get(port, b"xml=", own)),
        ("POST of another variable", post(port, b"other=1", own)),
    ]
    for what, request in cases:
        status, reply = exchange(port, request)
        check(f"no_variable: {what}", status == "HTTP/1.1 200 OK" and
              reply.endswith(b'<resp error="4">Error in CGI Input</resp>'), reply[:300])


def chunked(data, size):
    """The bytes as a chunked body of chunks of `size` bytes."""
    parts = [b"%x\r\n%s\r\n" % (len(data[k:k + size]), data[k:k + size]) for k in range(0, len(data), size)]
    return b"".join(parts) + b"0\r\n\r\n"


def chunked_post(port, body):
    return (f"POST {XML_URL} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nContent-Type: {FORM}\r\n"
            "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n").encode() + body


TINY_BODY = 500_000          # bytes of a form sent in chunks of one byte
TINY_CLIENTS = 8
TINY_ROUNDS = 6              # requests of each, one after the other
TINY_ANSWER_S = 10           # the longest a client waits for the answer to one of them


def chunked_bodies(program):
    """A body in chunks of one byte costs the server a bounded time and gets a status, however many
    clients send such bodies; a body in large chunks is taken as a form sent with its length."""
    port = program.port
    pad = "p" * (TINY_BODY - 100)
    form_bytes = form(f'<cmd action="read_webversion" compress="0"><p>{pad}</p></cmd>')
    status, reply = exchange(port, chunked_post(port, chunked(form_bytes, 16384)))
    check("chunked: large chunks are taken", status == "HTTP/1.1 200 OK" and b'error="0"' in reply and
          reply.count(b"p") >= len(pad), reply[:200])
    tiny = chunked_post(port, chunked(form_bytes, 1))
    statuses = [[] for _ in range(TINY_CLIENTS)]
    slowest = [0.0] * TINY_CLIENTS

    def one(k):
        for _ in range(TINY_ROUNDS):
            t0 = time.monotonic()
            try:
                line, _ = exchange(port, tiny, timeout=TINY_ANSWER_S, source=f"127.0.3.{k + 1}")
            except OSError as e:
                line = f"no reply: {e}"
            statuses[k].append(line)
            slowest[k] = max(slowest[k], time.monotonic() - t0)

    threads = [threading.Thread(target=one, args=(k,)) for k in range(TINY_CLIENTS)]
    for t in threads:
        t.start()
    # Meanwhile every other request is answered.
    answered = True
    while any(t.is_alive() for t in threads):
        answered = answered and program.xml("read_webversion").get("error") == "0"
        time.sleep(0.2)
    for t in threads:
        t.join()
    flat = [line for lines in statuses for line in lines]
    refused = sum(1 for line in flat if line == "HTTP/1.1 413 Payload Too Large")
    check(f"chunked: {len(flat)} bodies of one-byte chunks from {TINY_CLIENTS} clients each answered 413 "
          f"(slowest {max(slowest):.1f} s)", refused == len(flat), flat)
    check("chunked: other requests answered meanwhile", answered)


LOAD_CLIENTS = 32            # clients posting bodies of one-byte chunks at once
LOAD_BODY = 12_000           # bytes of each body
LOAD_S = 20                  # how long they keep posting
LOAD_ANSWERED = ("HTTP/1.1 200 OK", "HTTP/1.1 408 Request Timeout", "HTTP/1.1 413 Payload Too Large")


def chunked_under_load(program):
    """Many clients posting middle-sized bodies in one-byte chunks at once, each chunk written as
    the client makes it: the server answers every one of them (taken, too late or too costly),
    never closes one without a reply."""
    port = program.port
    pad = "q" * (LOAD_BODY - 100)
    data = form(f'<cmd action="read_webversion" compress="0"><p>{pad}</p></cmd>')
    head = chunked_post(port, b"")
    pieces = [b"1\r\n%s\r\n" % data[k:k + 1] for k in range(len(data))] + [b"0\r\n\r\n"]
    statuses = [[] for _ in range(LOAD_CLIENTS)]
    stop = time.monotonic() + LOAD_S

    def one(k):
        while time.monotonic() < stop:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=WAIT,
                                              source_address=(f"127.0.4.{k + 1}", 0)) as s:
                    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                    try:
                        s.sendall(head)
                        for piece in pieces:
                            s.sendall(piece)
                    except OSError:
                        pass   # the server answered before the body's end: its answer is read
                    line = read_to_end(s).split(b"\r\n", 1)[0].decode("latin-1")
            except OSError as e:
                line = f"no reply: {e}"
            statuses[k].append(line or "no reply")

    threads = [threading.Thread(target=one, args=(k,)) for k in range(LOAD_CLIENTS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    flat = [line for lines in statuses for line in lines]
    unanswered = [line for line in flat if line not in LOAD_ANSWERED]
    check(f"chunked: {len(flat)} bodies of one-byte chunks from {LOAD_CLIENTS} clients at once all answered "
          f"({sum(line == LOAD_ANSWERED[0] for line in flat)} taken)", flat and not unanswered, unanswered[:5])


ALARMS_CODES, ALARMS_ROW, ALARMS_CODE = 4826, 7, "22222"   # a row-7 user of the supervisor's account
SESSIONS = 32                # the sessions the program holds


def log_in(port, acct, auth, source="127.0.0.1"):
    """A right log-in as the client posts it; the session cookie's "name=value" (None without)."""
    own = f"127.0.0.1:{port}"
    _, reply = exchange(port, post(port, form(f'<cmd action="getauth" acct="{acct}" auth="{auth}"/>'), own,
                                   f"Origin: http://{own}\r\n"), source=source)
    for line in reply.split(b"\r\n\r\n", 1)[0].split(b"\r\n"):
        if line.lower().startswith(b"set-cookie: qz817_session=") and b"Max-Age=0" not in line:
            return line.split(b": ", 1)[1].split(b";", 1)[0].decode()
    return None


def session_account(port, cookie):
    """The account the session of the cookie is logged in as ("" when it has ended)."""
    own = f"127.0.0.1:{port}"
    _, reply = exchange(port, post(port, form('<cmd action="getauth"/>'), own,
                                   f"Origin: http://{own}\r\nCookie: {cookie}\r\n"))
    body = reply.split(b"\r\n\r\n", 1)[-1]
    return body.split(b"<acct>")[1].split(b"<")[0].decode() if b"<acct>" in body else ""


def sessions(program):
    """Log-ins with another row's code of the supervisor's account, from many addresses, do not end
    the supervisor's session; a log-out that a page of another site (or another port of this host)
    asks for ends nothing, the client's own ends the session."""
    port = program.port
    own = f"127.0.0.1:{port}"
    program.putval(ALARMS_CODES, ALARMS_ROW, ALARMS_CODE)
    supervisor = log_in(port, *SUPERVISOR)
    check("sessions: the supervisor logs in", supervisor is not None and
          session_account(port, supervisor) == SUPERVISOR[0], supervisor)
    if supervisor is None:
        return
    opened = sum(log_in(port, SUPERVISOR[0], ALARMS_CODE, source=f"127.0.10.{k + 1}") is not None
                 for k in range(2 * SESSIONS))
    check(f"sessions: {opened} log-ins with another code keep the supervisor's session",
          opened == 2 * SESSIONS and session_account(port, supervisor) == SUPERVISOR[0], opened)
    logout = "POST /html/logout HTTP/1.1\r\nHost: {host}\r\nCookie: {cookie}\r\n{headers}Content-Length: 0\r\n" \
             "Connection: close\r\n\r\n"
    foreign = [
        ("another site's Origin", "Origin: http://evil.example\r\n"),
        ("another port of this host", f"Origin: http://127.0.0.1:{port + 1}\r\n"),
        ("another site's Referer", "Referer: http://evil.example/page.html\r\n"),
        ("a same-site page", f"Origin: http://{own}\r\nSec-Fetch-Site: same-site\r\n"),
    ]
    for what, headers in foreign:
        status, reply = exchange(port, logout.format(host=own, cookie=supervisor, headers=headers).encode())
        check(f"logout: {what} refused", status == "HTTP/1.1 403 Forbidden" and b"Max-Age" not in reply and
              session_account(port, supervisor) == SUPERVISOR[0], reply[:200])
    status, reply = exchange(port, logout.format(host=own, cookie=supervisor,
                                                 headers=f"Origin: http://{own}\r\n").encode())
    check("logout: the client's own ends the session", status == "HTTP/1.1 200 OK" and b"Max-Age=0" in reply and
          session_account(port, supervisor) == "", reply[:200])


def broken_chunks(program):
    """A chunked body whose chunks are no chunks, or that breaks off, is answered 400."""
    port = program.port
    cases = [
        ("a size that is no number", b"zz\r\nxml=1\r\n0\r\n\r\n", False),
        ("a size beyond any body", b"ffffffffffffffff\r\nxml=1\r\n0\r\n\r\n", False),
        ("a chunk extension of 60 KB", b"5;" + b"e" * 60000 + b"\r\nxml=1\r\n0\r\n\r\n", False),
        ("no last chunk before the client ends its side", b"5\r\nxml=1\r\n", True),
    ]
    for what, body, end_side in cases:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=WAIT) as s:
                s.sendall(chunked_post(port, body))
                if end_side:
                    s.shutdown(socket.SHUT_WR)
                reply = read_to_end(s)
        except OSError as e:
            reply = f"no reply: {e}".encode()
        check(f"broken_chunks: {what}", reply.startswith(b"HTTP/1.1 400 Bad Request\r\n"), reply[:200])
    check("broken_chunks: the server still answers", program.xml("read_webversion").get("error") == "0")


HISTORY_STATE, HISTORY_COLLECTING = 9000, 5
QUERY_SERVED_S = 15          # another client's query is served within this


def history_query_held(program):
    """A client starts a history query and never collects it (but asks its status again and
    again): another client's query is served within seconds, and collected."""
    port = program.port
    build_plant(program)
    program.ask("HISTAUTOCONFIG 5", "History Auto Configured")
    program.putval(HISTORY_STATE, HISTORY_COLLECTING)
    config = program.xml("read_history_cfg")
    check("history_query: points logged", config.findtext("current_secs") is not None, config.attrib)
    now = int(config.findtext("current_secs"))
    span = f'hist_index="1" sample_rate="60" start_epoch="{now - 3600}" stop_epoch="{now - 60}"'

    def ask(xml, source):
        status, reply = exchange(port, post(port, form(xml), f"127.0.0.1:{port}"), source=source)
        return reply.split(b"\r\n\r\n", 1)[-1]

    first = ask(f'<cmd action="start_history_query" {span}/>', "127.0.0.2")
    held = first.split(b"<query_id>")[-1].split(b"<")[0].decode() if b"<query_id>" in first else None
    check("history_query: the first client's query starts", held is not None, first[:300])
    if held is None:
        return
    t0 = time.monotonic()
    got = None
    busy = 0
    while time.monotonic() - t0 < QUERY_SERVED_S:
        ask(f'<cmd action="read_query_status" query_id="{held}"/>', "127.0.0.2")   # never collected
        reply = ask(f'<cmd action="start_history_query" {span}/>', "127.0.0.3")
        if b"<query_id>" in reply:
            got = reply.split(b"<query_id>")[1].split(b"<")[0].decode()
            break
        busy += b'error="26"' in reply
        time.sleep(0.5)
    took = time.monotonic() - t0
    check(f"history_query: another client's query served after {took:.1f} s ({busy} times busy)",
          got is not None, busy)
    if got is not None:
        data = ask(f'<cmd action="read_query_data" query_id="{got}"/>', "127.0.0.3")
        check("history_query: and collected", len(data) >= 4 and int.from_bytes(data[:4], "big") == int(got),
              data[:80])


HOG_EVERY_S = 0.1            # the pace of a client that starts query after query
TURN_TRIES, TURN_EVERY_S = 60, 1.0
# The addresses the hog starts its queries from, in turn, and the waiting client's queries served
# in that time at the least: with two it has every third turn, with many nearly every time it asks.
HOG_ADDRESSES = ((2, 3), (199, 8))


def history_query_hog(program):
    """A client starts a new query every 0.1 s and collects none, from two addresses in
    turn or from many: another client that asks once a second still has its turn every few seconds,
    and collects its query."""
    port = program.port
    now = int(program.xml("read_history_cfg").findtext("current_secs"))
    start = f'<cmd action="start_history_query" hist_index="1" sample_rate="60" start_epoch="{now - 3600}" ' \
            f'stop_epoch="{now - 60}"/>'

    def ask(xml, source):
        _, reply = exchange(port, post(port, form(xml), f"127.0.0.1:{port}"), source=source)
        return reply.split(b"\r\n\r\n", 1)[-1]

    for addresses, turns_min in HOG_ADDRESSES:
        stop = threading.Event()

        def hog():
            k = 0
            while not stop.is_set():
                ask(start, f"127.0.7.{k % addresses + 1}")
                k += 1
                time.sleep(HOG_EVERY_S)

        runner = threading.Thread(target=hog)
        runner.start()
        served = collected = 0
        try:
            for _ in range(TURN_TRIES):
                reply = ask(start, "127.0.0.5")
                if b"<query_id>" in reply:
                    served += 1
                    got = reply.split(b"<query_id>")[1].split(b"<")[0].decode()
                    data = ask(f'<cmd action="read_query_data" query_id="{got}"/>', "127.0.0.5")
                    collected += len(data) >= 4 and int.from_bytes(data[:4], "big") == int(got)
                time.sleep(TURN_EVERY_S)
        finally:
            stop.set()
            runner.join()
        check(f"history_query: beside a client that starts a query every {HOG_EVERY_S} s from {addresses} "
              f"address(es), another's served {served} of {TURN_TRIES} times",
              served >= turns_min and collected == served, (served, collected))


def main(argv):
    if len(argv) < 2:
        print(f"usage: {argv[0]} QZ817")
        return 2
    program = Program(argv[1])
    try:
        program.started()
        for part in (hostile_host, changes_by_get, large_bodies, no_variable, chunked_bodies, chunked_under_load, broken_chunks, sessions,
                     history_query_held, history_query_hog):
            part(program)
    except Exception as e:  # noqa: BLE001 - a failure of the harness is a failure of the test
        check("run", False, f"{type(e).__name__}: {e}")
    finally:
        program.stop()
    passed = sum(results)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
