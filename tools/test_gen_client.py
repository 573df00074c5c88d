#!/usr/bin/env python3
"""The embedded client's module of codes (codes.js) is written whole from the controller's tables,
the generator refuses a table it cannot read whole, and the client names every code by the text
the controller's table gives it."""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent
REPO = TOOLS.parent
GEN = TOOLS / "gen_client.py"
ERRORS = REPO / "http" / "xmlreq.h"
KINDS = REPO / "db" / "params" / "dim_kinds.txt"
CLIENT = REPO / "web" / "client"
NODE = shutil.which("node")

# A small header in the form of the real one: the enum, then the rows of texts.
HEADER = """enum XML_ERROR : int32_t {
    XE_NONE = 0,
    XE_ONE = 1,
    XE_TWO = 2,
    XE_THREE = 3,
};
constexpr XML_ERROR_ROW XML_ERROR_ROWS[] = {
    {XE_ONE, "Error: One"},
    {XE_TWO, "Error: Two"},
    {XE_THREE, "Error: Three"},
};
"""
FIXTURE_KINDS = "# kinds\n0 NONE 1 -\n1 RK 5 RK\n2 SG 5 *\n"


def embedded(cpp_text, name):
    """The bytes of one embedded file of a generated source."""
    var = re.search(r'\{"%s", (file_\d+), sizeof' % re.escape(name), cpp_text).group(1)
    body = re.search(r"const unsigned char %s\[\] = \{(.*?)\};" % var, cpp_text, re.S).group(1)
    return bytes(int(b) for b in re.findall(r"\d+", body))


class CodesModule(unittest.TestCase):
    def generate(self, tmp, errors=ERRORS, kinds=KINDS, files=None):
        out = pathlib.Path(tmp) / "client.cpp"
        files = files if files is not None else sorted(str(p) for p in CLIENT.iterdir())
        res = subprocess.run([sys.executable, str(GEN), "--out", str(out), "--errors", str(errors),
                              "--kinds", str(kinds)] + files, capture_output=True, text=True)
        return res, (out.read_text() if out.exists() else "")

    def write(self, tmp, name, text):
        path = pathlib.Path(tmp) / name
        path.write_text(text)
        return path

    def test_every_code_has_one_name_and_its_text(self):
        # Read the table straight from the header, independently of the generator.
        header = ERRORS.read_text()
        names = re.findall(r"^\s+(XE_[A-Z0-9_]+) = (\d+),", header, re.M)
        texts = re.findall(r'^\s+\{(XE_[A-Z0-9_]+), "([^"]*)"\},', header, re.M)
        values = [int(v) for _n, v in names]
        self.assertEqual(len(values), len(set(values)), "a code has two names")
        self.assertEqual(len(names), len({n for n, _v in names}), "a name stands twice")
        last = max(values)
        self.assertEqual(sorted(values), list(range(0, last + 1)), "the codes have a gap")
        by_name = dict(names)
        self.assertEqual([int(by_name[n]) for n, _t in texts], list(range(1, last + 1)))
        self.assertTrue(all(t.strip() for _n, t in texts))
        with tempfile.TemporaryDirectory() as tmp:
            res, cpp = self.generate(tmp)
            self.assertEqual(res.returncode, 0, res.stderr)
            module = embedded(cpp, "codes.js").decode()
        self.assertIn("qz817 web client", module.splitlines()[0])
        for name, value in names:
            self.assertIn("export const %s = %s;" % (name, value), module)
        for name, text in texts:
            self.assertIn("  %s: %s," % (by_name[name], json.dumps(text)), module)
        for line in KINDS.read_text().splitlines():
            parts = line.split("#", 1)[0].split()
            if parts:
                self.assertIn("export const DIM_SIZE_%s = %s;" % (parts[1], parts[2]), module)

    def test_refusals(self):
        cases = [
            ("a code under two names", HEADER.replace("XE_THREE = 3", "XE_THREE = 3,\n    XE_TRES = 3"),
             FIXTURE_KINDS, "code 3 has a second name"),
            ("a gap in the rows", HEADER.replace('    {XE_TWO, "Error: Two"},\n', ""), FIXTURE_KINDS,
             "stands where code 2 belongs"),
            ("a row without a code", HEADER.replace("{XE_THREE,", "{XE_FOUR,"), FIXTURE_KINDS,
             "XE_FOUR, which is no code"),
            ("a code without its row", HEADER.replace('    {XE_THREE, "Error: Three"},\n', ""), FIXTURE_KINDS,
             "2 rows of texts for codes up to 3"),
            ("a kind without its count", HEADER, FIXTURE_KINDS + "3 SC * *\n", "expected number, name, count"),
        ]
        for what, header, kinds, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                res, cpp = self.generate(tmp, self.write(tmp, "xmlreq.h", header),
                                         self.write(tmp, "kinds.txt", kinds),
                                         [str(CLIENT / "index.htm")])
                self.assertNotEqual(res.returncode, 0)
                self.assertIn(message, res.stderr)
                self.assertEqual(cpp, "")
        # A client file of the generated module's name would be shadowed: refused.
        with tempfile.TemporaryDirectory() as tmp:
            own = self.write(tmp, "codes.js", "// qz817 web client\n")
            res, cpp = self.generate(tmp, files=[str(CLIENT / "index.htm"), str(own)])
            self.assertNotEqual(res.returncode, 0)
            self.assertIn("may not hold one", res.stderr)

    def test_every_name_a_module_takes_from_codes_is_written(self):
        # With the parameter values as the build passes them, codes.js exports every name a client
        # module imports from it (a missing one stops the module, and the page, from loading).
        params = REPO / "db" / "params"
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp) / "client.cpp"
            res = subprocess.run([sys.executable, str(GEN), "--out", str(out), "--errors", str(ERRORS),
                                  "--kinds", str(KINDS), "--values", str(params / "value_names.txt"),
                                  "--params", str(params), "--lists", str(REPO / "Mmi/content/lists/lists.txt"),
                                  "--list-names", str(REPO / "Mmi/content/names/list.txt")]
                                 + sorted(str(p) for p in CLIENT.iterdir()), capture_output=True, text=True)
            self.assertEqual(res.returncode, 0, res.stderr)
            module = embedded(out.read_text(), "codes.js").decode()
        exported = set(re.findall(r"^export const (\w+) =", module, re.M))
        self.assertIn("RFCT_TYPE_GENERIC", exported)
        for path in sorted(CLIENT.glob("*.js")):
            for names in re.findall(r'import \{([^}]*)\} from "\./codes\.js"', path.read_text()):
                for name in (n.split()[0] for n in names.split(",") if n.strip()):
                    with self.subTest(module=path.name, name=name):
                        self.assertIn(name, exported)

    @unittest.skipUnless(NODE, "node is not installed")
    def test_client_names_codes_by_the_controllers_texts(self):
        # The client's own module of requests, run under node against the generated module: the
        # texts of the codes an element's error attribute carries alone, up to the last code.
        with tempfile.TemporaryDirectory() as tmp:
            res, cpp = self.generate(tmp)
            self.assertEqual(res.returncode, 0, res.stderr)
            site = pathlib.Path(tmp) / "site"
            site.mkdir()
            (site / "package.json").write_text('{"type": "module"}\n')
            (site / "codes.js").write_bytes(embedded(cpp, "codes.js"))
            shutil.copy(CLIENT / "api.js", site / "api.js")
            probe = site / "probe.js"
            probe.write_text(
                "globalThis.navigator ??= { languages: ['en'], language: 'en' };\n"
                "const api = await import('./api.js');\n"
                "const codes = await import('./codes.js');\n"
                "console.log(JSON.stringify({\n"
                "  e15: api.errorText(codes.XE_USER), e67: api.errorText(67), e68: api.errorText('68'),\n"
                "  e69: api.errorText(69), e70: api.errorText(70), e71: api.errorText(71), e72: api.errorText(72),\n"
                "  e73: api.errorText(73),\n"
                "  given: api.errorText(65, ' Error: Invalid index '), none: api.errorText(0),\n"
                "}));\n")
            run = subprocess.run([NODE, str(probe)], capture_output=True, text=True, cwd=site)
            self.assertEqual(run.returncode, 0, run.stderr)
            got = json.loads(run.stdout)
        want = {
            "e15": "Error 15: Error in User Authorization",
            "e67": "Error 67: Error: String Length of Name is too long",
            "e68": "Error 68: Error: Too Many Wrong Codes, Try Again Later",
            "e69": "Error 69: Error: Change Asked by a Page of Another Site",
            "e70": "Error 70: Error: Send Changes by POST, Not by GET",
            "e71": "Error 71: The plant changed since this page was read: reload",
            "e72": "Error 72: Error: Point Shut Down or Locked by Control",
            "e73": "Error 73: Unknown error",
            "given": "Error 65: Error: Invalid index",
            "none": "Error 0: Unknown error",
        }
        self.assertEqual(got, want)


if __name__ == "__main__":
    unittest.main()
