#!/usr/bin/env python3
"""Plants the faults listed in scripts/mutants.txt one at a time, rebuilds,
runs the quick tests (the programs ctest labels headless) and reports every
fault the tests let through. The test programs link the window system's
shared libraries, so a fault costs one file's compile and one library's link.

A mutant whose text is no longer in its file is an error, not a skip: the
code moved on and the mutant has to move with it. The tree is restored after
every mutant and on any exit, Ctrl+C included.

Run through scripts/mutate.sh; see its usage text.
"""

import argparse
import fnmatch
import re
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD_DIR = ROOT / "build-mutate"

# Written by tests/CMakeLists.txt: the test programs labelled headless.
QUICK_LIST = BUILD_DIR / "tests" / "headless-programs.txt"


@dataclass
class Mutant:
    line: int
    file: str = ""
    find: list = field(default_factory=list)
    into: list = field(default_factory=list)
    tests: list = field(default_factory=list)
    why: str = ""

    @property
    def find_text(self):
        return "\n".join(self.find)

    @property
    def into_text(self):
        return "\n".join(self.into)

    def name(self):
        first = self.find[0].strip() if self.find else ""
        return f"{self.file}:{self.line} [{first[:60]}]"


def parse_list(path):
    """Blocks of `key: value` lines separated by blank lines; `#` starts a
    comment line. Repeated `find:` or `into:` lines make a text of several
    lines. Everything after `key: ` is taken exactly, indentation included."""
    mutants, current = [], None
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        if raw.startswith("#"):
            continue
        if not raw.strip():
            current = None
            continue
        key, sep, value = raw.partition(":")
        if not sep or key not in ("file", "find", "into", "tests", "why"):
            sys.exit(f"{path}:{number}: expected file:, find:, into:, tests: or why:")
        value = value[1:] if value.startswith(" ") else value
        if current is None:
            current = Mutant(line=number)
            mutants.append(current)
        if key == "file":
            current.file = value.strip()
        elif key in ("find", "into"):
            getattr(current, key).append(value)
        elif key == "tests":
            current.tests = value.split()
        else:
            current.why = value.strip()
    for m in mutants:
        if not m.file or not m.find or not m.into:
            sys.exit(f"{path}:{m.line}: a mutant needs file:, find: and into:")
        if m.find_text == m.into_text:
            sys.exit(f"{path}:{m.line}: find: and into: are the same text")
    return mutants


def quick_tests():
    return sorted(QUICK_LIST.read_text().split())


def matches(mutant, patterns):
    if not patterns:
        return True
    return any(mutant.file.startswith(p) or fnmatch.fnmatch(mutant.file, p) for p in patterns)


class Tree:
    """Holds the original text of every file it changes and puts it back."""

    def __init__(self):
        self.saved = {}

    def plant(self, path, text):
        if path not in self.saved:
            self.saved[path] = path.read_bytes()
        path.write_text(text)

    def restore(self):
        for path, original in self.saved.items():
            path.write_bytes(original)
        self.saved.clear()


def dirty_files(files):
    out = subprocess.run(["git", "status", "--porcelain", "--", *files], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return [line[3:] for line in out.splitlines()]


# Configured every run: a test program added since the last one is a target
# only once CMake has seen its file.
def configure():
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD_DIR),
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   check=True, stdout=subprocess.DEVNULL)


def build(targets, jobs):
    result = subprocess.run(["cmake", "--build", str(BUILD_DIR), "-j", str(jobs),
                             "--target", *targets], capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def run_test(name, timeout):
    """Returns None when the program passes, else a short reason."""
    program = BUILD_DIR / "tests" / name
    try:
        result = subprocess.run([str(program), "--gtest_brief=1"], cwd=BUILD_DIR,
                                capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return f"{name}: timed out after {timeout} s"
    if result.returncode == 0:
        return None
    failed = [re.sub(r"(, where .*| \(\d+ ms\))$", "", l.split("]", 1)[1].strip())
              for l in result.stdout.splitlines()
              if l.startswith("[  FAILED  ]") and "listed below" not in l]
    return f"{name}: " + (", ".join(failed[:3]) if failed else f"exit {result.returncode}")


def run_tests(names, timeout):
    for name in names:
        reason = run_test(name, timeout)
        if reason:
            return reason
    return None


def main():
    parser = argparse.ArgumentParser(prog="scripts/mutate.sh", description=__doc__.split("\n\n")[0])
    parser.add_argument("patterns", nargs="*",
                        help="only mutants of files starting with or matching one of these")
    parser.add_argument("--list", type=Path, default=ROOT / "scripts" / "mutants.txt")
    parser.add_argument("--timeout", type=int, default=300, help="seconds per test program")
    parser.add_argument("-j", "--jobs", type=int, default=2)
    parser.add_argument("--check", action="store_true",
                        help="only check that every mutant still applies; build nothing")
    args = parser.parse_args()

    configure()
    quick = quick_tests()
    mutants = [m for m in parse_list(args.list) if matches(m, args.patterns)]
    if not mutants:
        sys.exit("no mutant matches")
    for m in mutants:
        unknown = [t for t in m.tests if t not in quick]
        if unknown:
            sys.exit(f"{args.list}:{m.line}: not a quick test program: {' '.join(unknown)}")

    if args.check:
        return check_only(mutants, args.list)

    files = sorted({m.file for m in mutants})
    dirty = dirty_files(files)
    if dirty:
        sys.exit("refusing to run: uncommitted changes in " + " ".join(dirty))

    tree = Tree()

    def leave(signum, _frame):
        tree.restore()
        sys.exit(128 + signum)

    signal.signal(signal.SIGTERM, leave)
    signal.signal(signal.SIGHUP, leave)
    try:
        return run_all(mutants, quick, tree, args)
    except KeyboardInterrupt:
        print("\ninterrupted; the tree is restored")
        return 130
    finally:
        tree.restore()


def applies(mutant):
    """None when the mutant's text is in its file exactly once, else the problem."""
    path = ROOT / mutant.file
    if not path.is_file():
        return "no such file"
    count = path.read_text().count(mutant.find_text)
    if count == 0:
        return "text not found: mend the mutant"
    if count > 1:
        return f"text found {count} times: give it more context"
    return None


def check_only(mutants, list_path):
    problems = [(m, applies(m)) for m in mutants]
    problems = [(m, p) for m, p in problems if p]
    for m, problem in problems:
        print(f"error: {list_path.name}:{m.line} {m.file}: {problem}")
    print(f"{len(mutants)} mutants, {len(problems)} do not apply")
    return 1 if problems else 0


def run_all(mutants, quick, tree, args):
    needed = sorted({t for m in mutants for t in (m.tests or quick)})
    print(f"baseline: building and running {' '.join(needed)}", flush=True)
    ok, log = build(needed, args.jobs)
    if not ok:
        print(log[-4000:])
        sys.exit("the unmutated tree does not build")
    for name in needed:
        reason = run_test(name, args.timeout)
        if reason:
            sys.exit(f"the unmutated tree fails its tests: {reason}")

    survived, errors, killed = [], [], 0
    for index, m in enumerate(mutants, 1):
        started = time.monotonic()
        path = ROOT / m.file
        label = f"[{index}/{len(mutants)}] {m.name()}"
        problem = applies(m)
        if problem:
            errors.append((m, problem))
            print(f"{label}: ERROR {problem}", flush=True)
            continue
        tree.plant(path, path.read_text().replace(m.find_text, m.into_text))
        try:
            tests = m.tests or quick
            ok, log = build(tests, args.jobs)
            if not ok:
                errors.append((m, "does not build: a mutant must be a fault that compiles"))
                first_error = next((l for l in log.splitlines() if "error" in l), "")
                print(f"{label}: ERROR does not build: {first_error.strip()}", flush=True)
                continue
            reason = run_tests(tests, args.timeout)
        finally:
            tree.restore()
        seconds = time.monotonic() - started
        if reason:
            killed += 1
            print(f"{label}: killed by {reason} ({seconds:.0f} s)", flush=True)
        else:
            survived.append(m)
            print(f"{label}: SURVIVED ({seconds:.0f} s)", flush=True)

    print(f"\n{killed} killed, {len(survived)} survived, {len(errors)} errors")
    for m in survived:
        print(f"survived: {args.list.name}:{m.line} {m.file}: {m.why}")
    for m, problem in errors:
        print(f"error:    {args.list.name}:{m.line} {m.file}: {problem}")
    return 1 if survived or errors else 0


if __name__ == "__main__":
    sys.exit(main())
