# SPDX-License-Identifier: MIT
"""Tests of the content generator on a tiny assets tree of its own (run by ctest)."""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_content  # noqa: E402

SQUARE = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="${c}"/></svg>'


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.assets = os.path.join(self.root, "assets")
        self.out = os.path.join(self.root, "content")
        self.work = os.path.join(self.root, "work")
        self.write("art/palette.json", json.dumps({"c": "#ff0000"}))
        self.write("art/parts/dot.svg", '<!-- defaults: r=1 -->\n<svg xmlns="http://www.w3.org/2000/svg"><circle r="${r}" fill="${c}"/></svg>')
        self.write("art/common/a.svg", SQUARE)
        self.write("art/common/b.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><!-- include: parts/dot.svg r=2 --></svg>')
        self.write("art/templates/t.svg", SQUARE)
        self.write("art/variants.json", json.dumps([{"template": "templates/t.svg", "out": "v/t${n}.png",
                                                      "items": [{"n": 1, "c": "#00ff00"}, {"n": 2, "c": "#0000ff"}]}]))
        self.write("sounds/sounds.json", json.dumps({"sound/c.mp3": {"kind": "click"}}))
        self.write("particles/particle/p.plist.json", json.dumps({"texture": "a.png", "maxParticles": 3}))
        self.write("layouts/l.csb.json", json.dumps({"version": 1, "size": [680, 1024], "root": {
            "children": [{"type": "sprite", "name": "s", "file": "a.png"}]}}))

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.assets, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def build(self):
        builder = build_content.Builder(self.assets, self.out, self.work, 2)
        err = io.StringIO()
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
            status = builder.run()
        return status, builder.built, err.getvalue()

    def exists(self, rel):
        return os.path.isfile(os.path.join(self.out, rel))

    def test_builds_every_kind_then_only_what_changed(self):
        status, built, err = self.build()
        self.assertEqual((status, err), (0, ""))
        for rel in ("common/a.png", "common/b.png", "v/t1.png", "v/t2.png", "sound/c.mp3",
                    "particle/p.plist", "l.csb"):
            self.assertTrue(self.exists(rel), rel)
        self.assertEqual(self.build()[:2], (0, 0), "nothing changed, nothing rebuilt")
        self.write("art/parts/dot.svg", '<svg xmlns="http://www.w3.org/2000/svg"><circle r="3" fill="${c}"/></svg>')
        self.assertEqual(self.build()[:2], (0, 1), "only the drawing that includes the part")

    def test_outputs_of_removed_sources_disappear(self):
        self.build()
        os.remove(os.path.join(self.assets, "art/common/a.svg"))
        self.write("layouts/l.csb.json", json.dumps({"version": 1, "size": [1, 1], "root": {}}))
        self.write("particles/particle/p.plist.json", json.dumps({"maxParticles": 3}))
        self.assertEqual(self.build()[0], 0)
        self.assertFalse(self.exists("common/a.png"))

    def test_broken_sources_fail_and_are_retried(self):
        self.build()
        self.write("art/common/a.svg", SQUARE.replace("${c}", "${nowhere}"))
        with self.assertRaisesRegex(ValueError, "unresolved template variable"):
            self.build()
        self.write("art/common/a.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect></svg>')
        status, _, err = self.build()
        self.assertEqual(status, 1, "rsvg-convert rejects broken XML")
        self.assertIn("a.svg", err)
        self.write("art/common/a.svg", SQUARE.replace("<rect", '<rect x="1"'))
        self.assertEqual(self.build()[:2], (0, 1))

    def test_layouts_must_name_existing_pictures_and_known_fields(self):
        self.write("layouts/l.csb.json", json.dumps({"version": 1, "size": [680, 1024], "root": {
            "children": [{"type": "sprite", "name": "s", "file": "nowhere.png"}]}}))
        status, _, err = self.build()
        self.assertEqual(status, 1)
        self.assertIn("nowhere.png", err)
        self.write("layouts/l.csb.json", json.dumps({"version": 1, "size": [680, 1024], "root": {"colour": [1, 2, 3]}}))
        with self.assertRaisesRegex(ValueError, "unknown field 'colour'"):
            self.build()


if __name__ == "__main__":
    unittest.main()
