#!/usr/bin/env python3
"""Makes the ZIP fixtures of the flash tests (run from anywhere; writes beside this script).

cli.zip   Debian's zip: "device.lst" stored, "a.edf" and "lib/b.edf" deflated, the directory
          "lib/".  Made with `zip -X -r -n .lst`.
py.zip    Python's zipfile: "hello.txt" stored, "data.bin" deflated, the directory "empty/",
          "raw.bz2" compressed with bzip2 (method 12, read raw), "x1" stored (1 byte).
stream.zip Python's zipfile writing to a stream it cannot seek: every member ("one.txt" deflated,
          "two.bin" stored) has its sizes and CRC in a trailing data descriptor.
tree.zip  Python's zipfile: "a/b/c.txt" (no directory entries for a/ and a/b/), the directory "d/",
          "ro.txt" read-only (Unix mode 0444).
evil.zip  Python's zipfile: members whose names leave the destination ("../x.txt", "/abs.txt",
          "\\back.txt", "C:x.txt", "a/../../y.txt"), "link/inner.txt" (for a destination whose
          "link" is a symbolic link) and "good.txt"; each holds "bad".

Contents (the tests rebuild them the same way):
  device.lst  "a.edf\\r\\nlib/b.edf\\r\\n"
  a.edf       lines "line %d of a.edf\\r\\n" for 0..199
  lib/b.edf   5000 bytes, byte i = (i * 7) % 251
  hello.txt   "Hello, world\\n"
  data.bin    3000 bytes, byte i = (i * 13) % 256
  raw.bz2     "bzip2 " * 100
  one.txt     "one\\n" * 50
  two.bin     bytes 0..255
  x1          "x"
  a/b/c.txt   "abc", ro.txt "read only"
Times: every member 2021-03-04 05:06:08 (TZ=UTC).
"""
import io
import os
import pathlib
import shutil
import subprocess
import tempfile
import time
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
STAMP = (2021, 3, 4, 5, 6, 8)


def contents():
    return {
        "device.lst": b"a.edf\r\nlib/b.edf\r\n",
        "a.edf": b"".join(b"line %d of a.edf\r\n" % i for i in range(200)),
        "lib/b.edf": bytes((i * 7) % 251 for i in range(5000)),
        "hello.txt": b"Hello, world\n",
        "data.bin": bytes((i * 13) % 256 for i in range(3000)),
        "raw.bz2": b"bzip2 " * 100,
        "one.txt": b"one\n" * 50,
        "two.bin": bytes(range(256)),
        "x1": b"x",
    }


def make_cli(c):
    with tempfile.TemporaryDirectory() as d:
        d = pathlib.Path(d)
        (d / "lib").mkdir()
        t = time.mktime(STAMP + (0, 0, -1))
        for name in ("device.lst", "a.edf", "lib/b.edf"):
            (d / name).write_bytes(c[name])
            os.utime(d / name, (t, t))
        os.utime(d / "lib", (t, t))
        out = HERE / "cli.zip"
        out.unlink(missing_ok=True)
        subprocess.run(["zip", "-q", "-X", "-r", "-n", ".lst", str(out), "device.lst", "a.edf",
                        "lib"], cwd=d, check=True)


def info(name, method):
    zi = zipfile.ZipInfo(name, STAMP)
    zi.compress_type = method
    zi.external_attr = 0o644 << 16
    return zi


def make_py(c):
    with zipfile.ZipFile(HERE / "py.zip", "w") as z:
        z.writestr(info("hello.txt", zipfile.ZIP_STORED), c["hello.txt"])
        z.writestr(info("data.bin", zipfile.ZIP_DEFLATED), c["data.bin"])
        d = zipfile.ZipInfo("empty/", STAMP)
        d.external_attr = (0o40755 << 16) | 0x10
        z.writestr(d, b"")
        z.writestr(info("raw.bz2", zipfile.ZIP_BZIP2), c["raw.bz2"])
        z.writestr(info("x1", zipfile.ZIP_STORED), c["x1"])


def make_tree():
    with zipfile.ZipFile(HERE / "tree.zip", "w") as z:
        z.writestr(info("a/b/c.txt", zipfile.ZIP_DEFLATED), b"abc")
        d = zipfile.ZipInfo("d/", STAMP)
        d.external_attr = (0o40755 << 16) | 0x10
        z.writestr(d, b"")
        ro = info("ro.txt", zipfile.ZIP_STORED)
        ro.external_attr = 0o100444 << 16
        z.writestr(ro, b"read only")


def make_evil():
    with zipfile.ZipFile(HERE / "evil.zip", "w") as z:
        for name in ("../x.txt", "/abs.txt", "\\back.txt", "C:x.txt", "a/../../y.txt",
                     "link/inner.txt", "good.txt"):
            zi = info("placeholder", zipfile.ZIP_STORED)
            zi.filename = name   # kept exactly as given
            z.writestr(zi, b"bad")


class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def make_stream(c):
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w") as z:
        for name, method in (("one.txt", zipfile.ZIP_DEFLATED), ("two.bin", zipfile.ZIP_STORED)):
            with z.open(info(name, method), "w") as f:
                f.write(c[name])
    (HERE / "stream.zip").write_bytes(bytes(sink.data))


if __name__ == "__main__":
    os.environ["TZ"] = "UTC"
    time.tzset()
    if not shutil.which("zip"):
        raise SystemExit("Debian's zip is needed to make cli.zip (apt-get install zip)")
    c = contents()
    make_cli(c)
    make_py(c)
    make_stream(c)
    make_tree()
    make_evil()
