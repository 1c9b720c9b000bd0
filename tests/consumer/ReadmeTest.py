#!/usr/bin/env python3
# The README's "Using the libraries" shows the example that the consumer build compiles and runs:
# each of the example's files must stand in the README whole, as an indented block.
import pathlib
import sys
import unittest

ROOT = pathlib.Path(sys.argv[1])


def indented(text):
    return "".join("    " + line if line.strip() else "\n" for line in text.splitlines(True))


class Readme(unittest.TestCase):
    def test_the_example_in_the_readme_is_the_one_that_is_built(self):
        readme = (ROOT / "README.md").read_text(encoding="utf-8")
        for name in ("CMakeLists.txt", "Main.cpp"):
            with self.subTest(file=name):
                text = (ROOT / "examples/meters" / name).read_text(encoding="utf-8")
                self.assertIn("examples/meters/" + name, readme)
                self.assertIn(indented(text), readme)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
