#!/usr/bin/env python3
# Whatever starts first (the units, the back end, the first form, or the program's own Qt
# application), the process runs on the platform the environment asks for, prints the fallback
# message exactly when Qt is asked for without a display, and prints nothing else: not even Qt's
# complaint about a missing XDG_RUNTIME_DIR. Each row is a child process; run under a display
# (run_with_display.sh) so that the rows with one can run too.
import os
import subprocess
import sys
import tempfile
import unittest

PROBE = sys.argv[1]

ORDERS = [
    ["units", "form"],
    ["units", "backend", "form"],
    ["backend", "units", "form"],
    ["backend", "form", "units"],
    ["form", "units"],
]

FALLBACK = 'window back end "qt" is not available; using headless\n'

# (PLATFORM_BACKEND or None, display?, expected platform, expected back end, expected stderr)
CASES = [
    (None, True, "xcb", "qt", ""),
    ("qt", True, "xcb", "qt", ""),
    ("headless", True, "offscreen", "headless", ""),
    (None, False, "offscreen", "headless", ""),
    ("qt", False, "offscreen", "headless", FALLBACK),
    ("headless", False, "offscreen", "headless", ""),
]


def child_env(backend, display):
    env = {k: v for k, v in os.environ.items()
           if k not in ("PLATFORM_BACKEND", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY")}
    if not display:
        env.pop("DISPLAY", None)
    if backend is not None:
        env["PLATFORM_BACKEND"] = backend
    return env


def run(steps, env):
    return subprocess.run([PROBE, *steps], env=env, capture_output=True, text=True, timeout=60)


HAVE_DISPLAY = bool(os.environ.get("DISPLAY"))


class StartOrder(unittest.TestCase):
    def test_every_order_gets_the_platform_the_environment_asks_for(self):
        for backend, display, platform, chosen, stderr in CASES:
            if display and not HAVE_DISPLAY:
                continue
            for order in ORDERS:
                with self.subTest(PLATFORM_BACKEND=backend, display=display, order=order):
                    r = run(order, child_env(backend, display))
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(r.stdout, f"platform={platform} backend={chosen}\n")
                    self.assertEqual(r.stderr, stderr)

    def test_a_qt_application_on_another_platform_is_named_once(self):
        if not HAVE_DISPLAY:
            self.skipTest("no display: DISPLAY is unset and xvfb-run is not installed")
        env = child_env("qt", True)
        # The program's own application starts before the library can give Qt a runtime
        # directory, so the program provides it.
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            env["XDG_RUNTIME_DIR"] = runtime
            r = run(["qt=offscreen", "units", "backend", "form"], env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, "platform=offscreen backend=qt\n")
        self.assertEqual(r.stderr, 'Qt already runs on the "offscreen" platform; windows open there, not on "xcb"\n')


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
