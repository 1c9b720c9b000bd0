#!/usr/bin/env python3
# The README's "Using the libraries" shows the examples that the consumer builds compile and run:
# each of the examples' files must stand in the README whole, as an indented block.
import pathlib
import sys
import unittest

ROOT = pathlib.Path(sys.argv[1])


def indented(text):
    return "".join("    " + line if line.strip() else "\n" for line in text.splitlines(True))


class Readme(unittest.TestCase):
    def test_the_examples_in_the_readme_are_the_ones_that_are_built(self):
        readme = (ROOT / "README.md").read_text(encoding="utf-8")
        for example in ("meters", "pages"):
            for name in ("CMakeLists.txt", "Main.cpp"):
                with self.subTest(file=example + "/" + name):
                    text = (ROOT / "examples" / example / name).read_text(encoding="utf-8")
                    self.assertIn(indented(text), readme)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
