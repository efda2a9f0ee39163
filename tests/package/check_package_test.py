"""check_package.py on small hand-made dist folders: a sound one passes, and each fault a
package can have is named.

Run by CTest: check_package_test.py (the checker lies beside this file)
"""
import hashlib
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_package.py")

PRESETS = {
    "configurePresets": [
        {"name": "base", "hidden": True, "cacheVariables": {
            "KESTRUNE_MMFS2_ORDINALS": "NewSurface=902;DeleteSurface=903",
            "KESTRUNE_UPDATE_HOST": "update.test.invalid"}},
        {"name": "windows", "inherits": "base"},
        {"name": "windows-release", "inherits": "windows",
         "cacheVariables": {"KESTRUNE_MMFS2_ORDINALS": "", "KESTRUNE_UPDATE_HOST": ""}},
    ]
}


def module(extra=b"", symbols=0):
    """A PE32 image's first bytes: MZ, the PE header with its symbol count, then extra."""
    image = bytearray(0x80)
    image[0:2] = b"MZ"
    struct.pack_into("<I", image, 0x3C, 0x40)
    image[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<I", image, 0x40 + 16, symbols)
    return bytes(image) + extra


def sound():
    return {
        "Extensions/Unicode/Tally.mfx": module(b"code"),
        "Extensions/Unicode/Tally.json": b'{"Identifier": "TALY"}',
        "Data/Runtime/Html5/Tally.js": b"class CRunTally {}",
        "Help/Tally/README.md": b"# Tally",
        "Extensions/Unicode/Other.mfx": module(),
        "Extensions/Unicode/Other.json": b"{}",
    }


def archive(files, name):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for path, data in files.items():
            if path.split("/")[-1].startswith(name + ".") or f"/{name}/" in path:
                z.writestr(path, data)
    return out.getvalue()


def write(folder, files, archives=None, sums=None):
    archives = archives if archives is not None else {
        n + ".zip": archive(files, n) for n in ("Tally", "Other")}
    every = dict(files, **archives)
    for path, data in every.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if sums is None:
        sums = "".join(f"{hashlib.sha256(every[p]).hexdigest()}  {p}\n" for p in sorted(every))
    with open(os.path.join(folder, "SHA256SUMS"), "w") as f:
        f.write(sums)


class CheckPackage(unittest.TestCase):
    def run_checker(self, files, archives=None, sums=None):
        with tempfile.TemporaryDirectory() as folder:
            presets = os.path.join(folder, "presets.json")
            with open(presets, "w") as f:
                json.dump(PRESETS, f)
            dist = os.path.join(folder, "dist")
            write(dist, files, archives, sums)
            done = subprocess.run([sys.executable, CHECKER, dist, presets, "windows-release"],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_sound_package_passes(self):
        code, out = self.run_checker(sound())
        self.assertEqual(code, 0, out)
        self.assertIn("2 archives, 6 files", out)

    def test_each_fault_is_named(self):
        def changed(**edits):
            files = sound()
            for path, data in edits.items():
                path = path.replace("__", "/").replace("_dot_", ".")
                if data is None:
                    files.pop(path)
                else:
                    files[path] = data
            return files

        utf16 = "update.test.invalid".encode("utf-16-le")
        ordinals = struct.pack("<HH", 902, 903)
        cases = [
            ("the test update server, as text",
             changed(Extensions__Unicode__Tally_dot_json=b'{"u": "update.test.invalid"}'),
             'Tally.json: holds the test setting "update.test.invalid" (text)'),
            ("the test update server, in UTF-16",
             changed(Extensions__Unicode__Tally_dot_mfx=module(utf16)),
             'Tally.mfx: holds the test setting "update.test.invalid" (UTF-16)'),
            ("the stand-in's ordinals",
             changed(Extensions__Unicode__Tally_dot_mfx=module(b"\x00" + ordinals)),
             "Tally.mfx: holds the stand-in's table of host-function ordinals"),
            ("an icon the release build never reads",
             changed(Extensions__Unicode__Tally_dot_png=b"\x89PNG"),
             "Tally.png: the windows-release build names no host-function ordinals"),
            ("a module not stripped",
             changed(Extensions__Unicode__Tally_dot_mfx=module(symbols=12)),
             "Tally.mfx: not stripped (12 symbols)"),
            ("no definition",
             changed(Extensions__Unicode__Tally_dot_json=None),
             "Tally.zip: no Extensions/Unicode/Tally.json"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, out = self.run_checker(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_sums_and_archives_must_match_the_tree(self):
        files = sound()
        archives = {"Tally.zip": archive(dict(files, **{"Help/Tally/README.md": b"# old"}), "Tally"),
                    "Other.zip": archive({}, "Other")}
        code, out = self.run_checker(files, archives)
        self.assertEqual(code, 1, out)
        self.assertIn("Tally.zip: Help/Tally/README.md differs from the file beside it", out)
        self.assertIn("Other.zip holds []", out)

        code, out = self.run_checker(files, sums="0" * 64 + "  Help/Tally/README.md\n")
        self.assertIn("Help/Tally/README.md: SHA256SUMS gives another sum", out)
        self.assertIn("Extensions/Unicode/Tally.mfx: not in SHA256SUMS", out)


if __name__ == "__main__":
    unittest.main()
