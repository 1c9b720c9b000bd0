#!/usr/bin/env python3
"""Fails, naming file and line, when a source file includes a module it may not.

Usage: tools/check-layering.py [ROOT]   (ROOT defaults to the repository this script lives in)

The platform modules form one order, bottom up; each may include only the modules before it.
The two libraries stand side by side on the whole platform and never include each other; what
sits above them may include them. Tests, benchmarks and tools are not checked.
"""
import pathlib
import re
import sys

# The allowed matrix, stated once. Keep the README's architecture paragraph in step with it.
PLATFORM_ORDER = ["base", "rtl", "gdi", "d3d10", "win", "gdiplus", "vcl", "design"]
PLATFORM = ["platform/" + m for m in PLATFORM_ORDER]
ALLOWED = {m: PLATFORM[:i] for i, m in enumerate(PLATFORM)}
ALLOWED.update({
    "zephra": PLATFORM,
    "orvanta": PLATFORM,
    "zephra/design": PLATFORM + ["zephra"],
    "demo": PLATFORM + ["zephra", "orvanta"],
    "packages": PLATFORM + ["zephra", "orvanta", "zephra/design"],
})

CHECKED_DIRS = ["platform", "zephra", "orvanta", "demo", "packages"]
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def module_of(path):
    """The module a repository-relative path belongs to, or None outside the checked tree."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    if parts[0] == "zephra" and parts[1] == "design" and len(parts) > 2:
        return "zephra/design"
    if parts[0] in CHECKED_DIRS:
        return parts[0]
    return None


def check(root):
    """Every wrong-way include under root as (file, line, message), in file order."""
    root = pathlib.Path(root)
    problems = []
    for top in CHECKED_DIRS:
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            rel = file.relative_to(root).as_posix()
            own = module_of(rel)
            if own is None:
                continue
            text = file.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = module_of(match.group(1))
                if target is None or target == own:
                    continue
                if own not in ALLOWED:
                    problems.append((rel, number, f"{own} is not a known module"))
                elif target not in ALLOWED:
                    problems.append((rel, number, f'"{match.group(1)}" is in no known module'))
                elif target not in ALLOWED[own]:
                    problems.append((rel, number, f'{own} may not include {target} ("{match.group(1)}")'))
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    problems = check(root)
    for rel, number, message in problems:
        print(f"{rel}:{number}: {message}", file=sys.stderr)
    if problems:
        print(f"layering: {len(problems)} wrong-way include(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
