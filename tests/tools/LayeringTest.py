#!/usr/bin/env python3
# The layering check rejects each wrong-way include with its file and line, lets the right-way
# ones through, and passes on the real tree. Run by CTest with the checker and the source root.
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(sys.argv[1])
SOURCE_ROOT = pathlib.Path(sys.argv[2])

# Includes that follow the layers; every planted tree holds these too, so a checker that rejects
# too much fails every case.
RIGHT_WAY = {
    "platform/base/Types.h": ["#include <cstdint>"],
    "platform/rtl/Object.h": ['#include "platform/base/Types.h"'],
    "platform/gdi/Surface.h": ['#include "platform/rtl/Object.h"', '#include "platform/gdi/Types.h"'],
    "platform/win/backends/Qt.cpp": ['#include "platform/gdi/Surface.h"', '#include "platform/d3d10/Api.h"'],
    "platform/vcl/Controls.h": ['#include "platform/win/Windows.h"', "#include <QImage>"],
    "zephra/ZPLayer.h": ['#include "platform/vcl/Controls.h"'],
    "zephra/design/ZPReg.cpp": ['#include "zephra/ZPLayer.h"'],
    "orvanta/ovControls.h": ['#include "platform/gdiplus/Graphics.h"'],
    "demo/Main.cpp": ['#include "zephra/ZPLayer.h"', '#include "orvanta/ovControls.h"'],
    # Tests may reach anywhere.
    "tests/platform/gdi/SurfaceTest.cpp": ['#include "platform/win/Windows.h"', '#include "orvanta/ovControls.h"'],
}

WRONG_WAY = [
    # (file, include, what the message must say)
    ("platform/gdi/Text.cpp", "platform/win/Windows.h", "platform/gdi may not include platform/win"),
    ("platform/rtl/Strings.cpp", "platform/vcl/Controls.h", "platform/rtl may not include platform/vcl"),
    ("platform/d3d10/Device.cpp", "platform/win/Painting.h", "platform/d3d10 may not include platform/win"),
    ("platform/vcl/Forms.cpp", "zephra/ZPLayer.h", "platform/vcl may not include zephra"),
    ("zephra/ZPRender.cpp", "orvanta/ovControls.h", "zephra may not include orvanta"),
    ("orvanta/ovGPMeters.cpp", "zephra/ZPLayer.h", "orvanta may not include zephra"),
    ("zephra/design/ZPReg2.cpp", "orvanta/ovControls.h", "zephra/design may not include orvanta"),
    ("platform/win/backends/Headless.cpp", "platform/vcl/Forms.h", "platform/win may not include platform/vcl"),
    ("platform/gdi/Fonts.cpp", "platform/extra/Thing.h", '"platform/extra/Thing.h" is in no known module'),
]


def write_tree(root, extra=None):
    files = dict(RIGHT_WAY)
    if extra:
        files.update(extra)
    for rel, lines in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("\n".join(["// " + rel] + lines) + "\n")


def run(root):
    result = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)
    return result.returncode, [l for l in result.stderr.splitlines() if not l.startswith("layering:")]


class Layering(unittest.TestCase):
    def test_right_way_includes_pass(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(pathlib.Path(tmp))
            self.assertEqual(run(tmp), (0, []))

    def test_each_wrong_way_include_is_rejected_with_file_and_line(self):
        for rel, include, message in WRONG_WAY:
            with self.subTest(file=rel, include=include), tempfile.TemporaryDirectory() as tmp:
                # Line 3: after the opening comment and one right-way include.
                write_tree(pathlib.Path(tmp), {rel: ['#include "platform/rtl/Object.h"', f'#include "{include}"']})
                code, problems = run(tmp)
                self.assertEqual(code, 1)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f"{rel}:3: "), problems[0])
                self.assertIn(message, problems[0])

    def test_the_real_tree_passes(self):
        code, problems = run(SOURCE_ROOT)
        self.assertEqual((code, problems), (0, []))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
