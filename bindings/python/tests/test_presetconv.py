"""The module against the native tool: every preset of the folder PRESETCONV_TEST_PRESETS is
converted to every product, asked whether it converts, described and explained (in words, as
its document and as its picture), and each answer compared with what the tool PRESETCONV_TOOL
writes and tells for the same file: its plain form, which converts as ConvertPreset does, `info
--json` and `explain` (with --json and --svg). PRESETCONV_EXAMPLE names a
valid preset of 0x57 for the tables of failures and arguments. With PRESETCONV_EXPECT_BESIDE set,
the library must be the one beside the module (a platform wheel's)."""

import importlib.metadata
import json
import mmap
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import presetconv

TOOL = os.environ.get("PRESETCONV_TOOL", "")
PRESETS = os.environ.get("PRESETCONV_TEST_PRESETS", "")
EXAMPLE = os.environ.get("PRESETCONV_EXAMPLE", "")
EXTENSIONS = {0x56: ".vxa", 0x57: ".vxb", 0x58: ".vxd", 0x5A: ".vxc"}
MAP_NORESERVE = 0x4000  # Linux's: a mapping no memory is set aside for


def tool(*arguments):
    return subprocess.run([TOOL, *arguments], capture_output=True, text=True, check=False)


def tool_place(text):
    """Where the tool says reading stopped: (message, offset); None when the file holds another
    number of messages than nine; "no place" when it names none. Data after the ninth message
    is the tenth's."""
    message = re.search(r"\(message (\d+)(?: of \d+)?, from byte (\d+)[:)]", text)
    if message:
        return int(message.group(1)), int(message.group(2))
    after = re.search(r"\(data after the ninth message at byte (\d+)\)", text)
    if after:
        return 10, int(after.group(1))
    return None if re.search(r"\(the file holds \d+ messages?; a preset has", text) else "no place"


def read(path):
    with open(path, "rb") as f:
        return f.read()


@unittest.skipUnless(TOOL and PRESETS, "PRESETCONV_TOOL and PRESETCONV_TEST_PRESETS name the "
                     "tool and the presets")
class AgainstTheToolTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.work.cleanup()

    def check_preset(self, path, kinds):
        data = read(path)
        described = json.loads(tool("info", "--json", path).stdout)[0]
        if "error" in described:
            with self.assertRaises(presetconv.PresetconvError) as caught:
                presetconv.convert(data, 0x57, path)
            error = caught.exception
            kinds.add("unreadable")
            self.assertIn(error.code, (presetconv.FILE, presetconv.PRESET, presetconv.OTHER))
            self.assertEqual(isinstance(error, presetconv.InvalidPresetError),
                             error.code != presetconv.OTHER)
            # The tool's words after the file's name.
            self.assertEqual(described["error"], error.told)
            self.assertIn(error.text, described["error"])
            place = tool_place(described["error"])
            if place != "no place":
                self.assertEqual(error.place, place, described["error"])
            return
        self.assertEqual(presetconv.describe(data, path), described)
        for product, extension in EXTENSIONS.items():
            with self.subTest(product=hex(product)):
                self.check_conversion(path, data, product, extension, kinds)

    def check_conversion(self, path, data, product, extension, kinds):
        copy = os.path.join(self.work.name, "copy" + extension)
        if os.path.exists(copy):
            os.remove(copy)
        plain = tool(path, copy)
        explained = tool("explain", "--to", "0x%02X" % product, path).stdout.splitlines()[1:]
        converts = presetconv.converts(data, product, path)
        try:
            converted = presetconv.convert(data, product, path)
        except presetconv.PresetconvError as error:
            # converts says no exactly where convert fails.
            self.assertFalse(converts)
            self.assertEqual(isinstance(error, presetconv.RefusedError),
                             error.code == presetconv.REFUSED)
            self.assertIsNotNone(error.told)
            if error.code == presetconv.REFUSED:
                kinds.add("refused")
                self.assertEqual(plain.stdout, "%s: skipped: %s\nnothing was written\n"
                                 % (copy, error.text))
                self.assertEqual(explained, ["  does not convert: " + error.text])
            else:
                kinds.add("failed")
                self.assertEqual(error.code, presetconv.OTHER)
                self.assertEqual(plain.returncode, 1)
                # The tool tells what the rule needed where it says, else the library's text.
                self.assertIn(error.detail or error.text, plain.stderr)
                self.assertFalse(os.path.exists(copy))
            return
        kinds.add("converted")
        self.assertTrue(converts)
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertEqual(converted, read(copy))
        self.assertEqual(presetconv.explain(data, product, path).splitlines(),
                         [line[2:] for line in explained])
        # The document and the picture are the tool's: the same members, the same bytes.
        drawn = os.path.join(self.work.name, "picture.svg")
        document = tool("explain", "--json", "--svg", drawn, "--to", "0x%02X" % product, path)
        self.assertEqual(document.returncode, 0, document.stderr)
        self.assertEqual(presetconv.explanation(data, product, path),
                         json.loads(document.stdout)[0]["explanation"])
        with open(drawn, encoding="utf-8", newline="") as file:
            self.assertEqual(presetconv.picture(data, product, path), file.read())

    def test_converts_describes_and_explains_as_the_tool(self):
        kinds = set()
        for name in sorted(os.listdir(PRESETS)):
            with self.subTest(preset=name):
                self.check_preset(os.path.join(PRESETS, name), kinds)
        # The presets reach every kind of answer.
        self.assertEqual(kinds, {"unreadable", "refused", "failed", "converted"})

    def test_a_plan_given_the_record_decides_as_the_tools_next_run(self):
        def decisions(lines):
            """[path, status, text, line] per output and failure, the failures last."""
            found = []
            for line in lines:
                skipped = re.match(r"^(?:.+ -> )?(.+?): (skipped): (.+)$", line)
                written = re.match(r"^.+ -> (.+?): (?:written|updated), (for .+)$", line)
                failed = re.match(r"^presetconv: (.+?): (.+)$", line)
                if skipped:
                    found.append([*skipped.groups(), line])
                elif written:
                    found.append([written.group(1), "written", written.group(2), line])
                elif failed:
                    found.append([failed.group(1), "failed", failed.group(2), line])
            return ([d for d in found if d[1] != "failed"] +
                    [d for d in found if d[1] == "failed"])

        def edit_source(lib):
            self.assertEqual(tool(os.path.join(PRESETS, "studio-hall.vxa"),
                                  os.path.join(lib, "Pad.vxc")).returncode, 0)

        def edit_output(lib):
            shutil.copyfile(os.path.join(PRESETS, "stage-lead.vxb"), os.path.join(lib, "Pad.vxb"))

        def damage_record(lib):
            path = os.path.join(lib, presetconv.RECORD_NAME)
            text = read(path)
            at = text.index(b"\t", text.index(b"\noutput\t") + 1) - 1  # an output's name
            with open(path, "wb") as f:
                f.write(text[:at] + b"z" + text[at + 1:])

        cases = [("nothing done", lambda lib: None, None), ("a source edited", edit_source, None),
                 ("an output edited by hand", edit_output, None),
                 ("an output edited by hand, its source named", edit_output, "lib/Pad.vxc"),
                 ("a damaged record", damage_record, None)]
        for name, change, named in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                lib = os.path.join(work, "lib")
                os.mkdir(lib)
                shutil.copyfile(os.path.join(PRESETS, "ambient-pad.vxc"),
                                os.path.join(lib, "Pad.vxc"))
                run = [TOOL, "convert", "--to", "all", "-j", "1"]
                self.assertEqual(subprocess.run(run + ["-q", "lib"], cwd=work, capture_output=True,
                                                check=False).returncode, 0)
                change(lib)
                files = [("lib/" + n, read(os.path.join(lib, n))) for n in sorted(os.listdir(lib))
                         if presetconv.name_kind(n) == "preset"]
                given = [f for f in files if named in (None, f[0])]
                there = [f for f in files if named not in (None, f[0])]
                record = read(os.path.join(lib, presetconv.RECORD_NAME))
                entries = presetconv.plan(given, there, records={"lib": record})
                planned = [[o["path"], o["status"], o["text"], o["line"]]
                           for e in entries for o in e.get("outputs", [])]
                planned += decisions(entries.problems)
                told = subprocess.run(run + [named or "lib"], cwd=work, capture_output=True,
                                      text=True, check=False)
                native = decisions((told.stdout + told.stderr).splitlines())
                self.assertTrue(native)
                self.assertEqual(planned, native)


@unittest.skipUnless(EXAMPLE, "PRESETCONV_EXAMPLE names a valid preset of 0x57")
class FailureTest(unittest.TestCase):
    def test_failures_carry_the_code_the_text_the_place_and_the_told(self):
        example = read(EXAMPLE)
        cases = [
            ("cut short", example[:100], 0x58, presetconv.InvalidPresetError, presetconv.PRESET,
             "A SysEx message was not formatted correctly", (2, 30)),
            ("no bytes", b"", 0x58, presetconv.InvalidPresetError, presetconv.PRESET,
             "A SysEx message was not formatted correctly", (1, 0)),
            ("a product of no model", example, 0x59, presetconv.ArgumentError,
             presetconv.ARGUMENT, "0x59 is not a product of the family (0x56, 0x57, 0x58, 0x5A)",
             None),
        ]
        for name, data, product, kind, code, text, place in cases:
            with self.subTest(name):
                with self.assertRaises(kind) as caught:
                    presetconv.convert(data, product)
                self.assertEqual((caught.exception.code, caught.exception.text,
                                  caught.exception.place), (code, text, place))
                self.assertEqual(str(caught.exception), text)
                self.assertIsInstance(caught.exception, presetconv.PresetconvError)
                self.assertIsInstance(caught.exception, ValueError)

    def test_every_product_but_the_four_is_refused(self):
        example = read(EXAMPLE)
        # Values a C int would cut to 0x57, and others of no model; each refused as a value,
        # by every function that takes a product, before anything is converted.
        for product in [2 ** 40 + 0x57, -(2 ** 32) + 0x57, 2 ** 32 + 0x57, 0x157, -1, 0, 0x59]:
            for call in (presetconv.convert, presetconv.converts, presetconv.explain,
                         presetconv.explanation, presetconv.picture):
                with self.subTest(product=product, call=call.__name__):
                    with self.assertRaises(presetconv.ArgumentError) as caught:
                        call(example, product)
                    self.assertEqual(caught.exception.code, presetconv.ARGUMENT)
                    self.assertEqual(caught.exception.text, "%s is not a product of the family "
                                     "(0x56, 0x57, 0x58, 0x5A)"
                                     % ("%d" % product if not 0 <= product <= 0xFF
                                        else "0x%02X" % product))
        for data, product in [("text", 0x57), (example, "0x57"), (example, True),
                              (example, 87.0), (None, 0x57), ([0xF0], 0x57)]:
            with self.subTest(data=type(data).__name__, product=product):
                with self.assertRaises(TypeError):
                    presetconv.convert(data, product)

    def test_bytes_bytearray_and_memoryview_are_taken_alike(self):
        example = read(EXAMPLE)
        expected = presetconv.convert(example, 0x58)
        padded = bytearray(b"\x00" + example + b"\x00")
        strided = memoryview(bytes(b for pair in zip(example, example) for b in pair))[::2]
        for name, data in [("bytes", example), ("bytearray", bytearray(example)),
                           ("memoryview", memoryview(example)),
                           ("a slice of a bytearray's memoryview", memoryview(padded)[1:-1]),
                           ("a memoryview of every other byte", strided),
                           ("a memoryview of characters", memoryview(example).cast("c"))]:
            with self.subTest(name):
                self.assertEqual(presetconv.convert(data, 0x58), expected)
                self.assertTrue(presetconv.converts(data, 0x58))
                self.assertEqual(presetconv.describe(data)["name"],
                                 presetconv.describe(example)["name"])

    @unittest.skipUnless(sys.platform.startswith("linux"), "a mapping of Linux's")
    def test_more_bytes_than_any_preset_are_refused_unread(self):
        try:
            huge = mmap.mmap(-1, presetconv.LARGEST_PRESET + 1,
                             flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS | MAP_NORESERVE)
        except (OSError, OverflowError) as error:
            self.skipTest("no mapping of that size here: %s" % error)
        try:
            with self.assertRaises(presetconv.InvalidPresetError) as caught:
                presetconv.convert(huge, 0x57, "huge.vxb")
            text = "The preset data is larger than any preset (19327352823 bytes at most)"
            self.assertEqual((caught.exception.code, caught.exception.text,
                              caught.exception.told),
                             (presetconv.PRESET, text, "is not a preset file: " + text))
        finally:
            huge.close()

    def test_products_and_a_plan(self):
        self.assertEqual(presetconv.products(), [
            {"product": 0x56, "extension": ".vxa", "text": "0x56 (.vxa)"},
            {"product": 0x57, "extension": ".vxb", "text": "0x57 (.vxb)"},
            {"product": 0x58, "extension": ".vxd", "text": "0x58 (.vxd)"},
            {"product": 0x5A, "extension": ".vxc", "text": "0x5A (.vxc)"},
        ])
        example = read(EXAMPLE)
        entries = presetconv.plan([("pads/Lead.vxb", example), ("pads/Broken.vxb", b"\x00"),
                                   ("Lead.vxb", memoryview(example), "vxa,0x58")],
                                  exists=["pads/Lead.vxd"])
        self.assertEqual([entry["path"] for entry in entries],
                         ["pads/Lead.vxb", "pads/Broken.vxb", "Lead.vxb"])
        outputs = {output["path"]: (output["status"], output["text"])
                   for entry in entries for output in entry.get("outputs", [])}
        self.assertEqual(outputs["pads/Lead.vxa"], ("written", "for 0x56 (.vxa)"))
        self.assertEqual(outputs["pads/Lead.vxd"][0], "skipped")
        self.assertEqual(sorted(p for p in outputs if not p.startswith("pads/")),
                         ["Lead.vxa", "Lead.vxd"])
        self.assertIn("does not begin with a SysEx message", entries[1]["error"])
        self.assertEqual(entries[0]["preset"]["product"], 0x57)

    def test_names_as_the_tool_takes_a_folders_files(self):
        kinds = [("Pad.vxa", False, "preset"), ("LEAD.VXB", False, "preset"),
                 (".vxa", False, "other"), ("._Pad.vxa", False, "mac-metadata"),
                 ("._notes.txt", False, "other"), ("__MACOSX", True, "mac-metadata"),
                 ("__MACOSX", False, "other"), ("Live", True, "other")]
        for name, folder, kind in kinds:
            with self.subTest(name, folder=folder):
                self.assertEqual(presetconv.name_kind(name, folder), kind)
        self.assertEqual(presetconv.passed_over(1, 2),
                         "passed over 1 file and 2 folders that macOS leaves beside what it "
                         "copies (._NAME, __MACOSX): they hold no presets")
        self.assertEqual(presetconv.passed_over(0, 0), "")
        with self.assertRaises(presetconv.ArgumentError):
            presetconv.passed_over(-1, 0)
        with self.assertRaises(TypeError):
            presetconv.name_kind(None)

    def test_version(self):
        self.assertRegex(presetconv.version(), r"^\d+\.\d+\.\d+$")
        self.assertEqual(presetconv.__version__, presetconv.version())
        self.assertEqual(importlib.metadata.version("presetconv"), presetconv.__version__)

    @unittest.skipUnless(os.environ.get("PRESETCONV_EXPECT_BESIDE"), "a wheel's library")
    def test_the_library_beside_the_module_is_the_one_loaded(self):
        presetconv.version()
        self.assertEqual(os.path.dirname(presetconv._lib()._name),
                         os.path.dirname(os.path.abspath(presetconv.__file__)))


if __name__ == "__main__":
    unittest.main()
