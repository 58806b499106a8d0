"""The module against the native tool: every preset of the folder PRESETCONV_TEST_PRESETS is
converted to every product, described and explained, and each answer compared with what the
tool PRESETCONV_TOOL writes and tells for the same file: its plain form, which converts as
ConvertPreset does, `info --json` and `explain`."""

import json
import os
import re
import subprocess
import tempfile
import unittest

import presetconv

TOOL = os.environ.get("PRESETCONV_TOOL", "")
PRESETS = os.environ.get("PRESETCONV_TEST_PRESETS", "")
EXTENSIONS = {0x56: ".vxa", 0x57: ".vxb", 0x58: ".vxd", 0x5A: ".vxc"}
EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "examples", "stage-lead.vxb")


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
        try:
            converted = presetconv.convert(data, product, path)
        except presetconv.PresetconvError as error:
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
        self.assertEqual(plain.returncode, 0, plain.stderr)
        self.assertEqual(converted, read(copy))
        self.assertEqual(presetconv.explain(data, product, path).splitlines(),
                         [line[2:] for line in explained])

    def test_converts_describes_and_explains_as_the_tool(self):
        kinds = set()
        for name in sorted(os.listdir(PRESETS)):
            with self.subTest(preset=name):
                self.check_preset(os.path.join(PRESETS, name), kinds)
        # The presets reach every kind of answer.
        self.assertEqual(kinds, {"unreadable", "refused", "failed", "converted"})


class FailureTest(unittest.TestCase):
    def test_failures_carry_the_code_the_text_and_the_place(self):
        example = read(EXAMPLE)
        cases = [
            ("cut short", example[:100], 0x58, presetconv.PRESET,
             "A SysEx message was not formatted correctly", (2, 30)),
            ("no bytes", b"", 0x58, presetconv.PRESET,
             "A SysEx message was not formatted correctly", (1, 0)),
            ("a product of no model", example, 0x59, presetconv.ARGUMENT,
             "0x59 is not a product of the family (0x56, 0x57, 0x58, 0x5A)", None),
        ]
        for name, data, product, code, text, place in cases:
            with self.subTest(name):
                with self.assertRaises(presetconv.PresetconvError) as caught:
                    presetconv.convert(data, product)
                self.assertEqual((caught.exception.code, caught.exception.text,
                                  caught.exception.place), (code, text, place))
                self.assertEqual(str(caught.exception), text)

    def test_arguments_of_the_wrong_type_are_refused(self):
        for data, product in [("text", 0x57), (read(EXAMPLE), "0x57"), (read(EXAMPLE), True)]:
            with self.subTest(data=type(data).__name__, product=product):
                with self.assertRaises(TypeError):
                    presetconv.convert(data, product)

    def test_version(self):
        self.assertRegex(presetconv.version(), r"^\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main()
