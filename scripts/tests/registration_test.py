#!/usr/bin/env python3
"""Every test a test program holds is run by some CTest entry of the build.

    registration_test.py BUILD_DIR

Most programs register each of their tests by discovery, but some register theirs by hand, one
filter per entry (a test that needs a switch of its own, a process of its own); there a new test
can be left out without a word. This lists the tests of every GoogleTest program the entries run
(--gtest_list_tests), and what each entry's filter picks of them, and fails naming each test that no
entry runs. The whole-program entries (label whole, every test once more in one process), the
benchmarks' smoke runs and the fuzz entries do not count: they are extra runs, not a test's own.
"""
import json
import os
import re
import subprocess
import sys

EXTRA_LABELS = {"whole", "bench", "fuzz"}
GTEST_FLAGS = ("--gtest_filter=", "--gtest_also_run_disabled_tests")


def entries(build):
    out = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True).stdout
    for test in json.loads(out)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("DISABLED"):
            continue
        labels = set(properties.get("LABELS", []))
        if labels & EXTRA_LABELS:
            continue
        command = test.get("command") or []
        if not command:
            continue
        environment = dict(item.split("=", 1) for item in properties.get("ENVIRONMENT", []) if "=" in item)
        yield test["name"], command, environment, properties.get("WORKING_DIRECTORY")


def is_test_program(path, cache={}):
    """A GoogleTest program of the build (not a fuzz corpus runner nor a script)."""
    if path not in cache:
        cache[path] = False
        if os.path.isfile(path) and os.access(path, os.X_OK):
            with open(path, "rb") as f:
                data = f.read()
            cache[path] = data[:4] == b"\x7fELF" and b"gtest_list_tests" in data
    return cache[path]


def list_tests(program, arguments, environment, cwd, cache={}):
    key = (program, tuple(arguments))
    if key not in cache:
        env = dict(os.environ)
        env.update(environment)
        result = subprocess.run([program, "--gtest_list_tests", *arguments], capture_output=True, text=True,
                                env=env, cwd=cwd, timeout=120)
        if result.returncode != 0:
            raise RuntimeError(f"{program} --gtest_list_tests {' '.join(arguments)} ended with "
                               f"{result.returncode}:\n{result.stdout}{result.stderr}")
        names, suite = [], None
        for line in result.stdout.splitlines():
            line = line.split("  #")[0].rstrip()
            if not line or line.startswith(("Running main", "Note:")):
                continue
            if not line.startswith(" "):
                suite = line.strip()
            elif suite:
                names.append(suite + line.strip())
        cache[key] = names
    return cache[key]


def main():
    build = os.path.abspath(sys.argv[1])
    run_by = {}       # program -> names its entries run
    settings = {}     # program -> (environment, working folder) of one of its entries
    for name, command, environment, cwd in entries(build):
        program = command[0]
        if not program.startswith(build) or not is_test_program(program):
            continue
        flags = [a for a in command[1:] if a.startswith(GTEST_FLAGS)]
        settings.setdefault(program, (environment, cwd))
        picked = run_by.setdefault(program, set())
        filters = [a[len("--gtest_filter="):] for a in flags if a.startswith("--gtest_filter=")]
        # One exact name (a discovered test's entry) needs no listing.
        if len(filters) == 1 and re.fullmatch(r"[A-Za-z0-9_/.]+", filters[0]) and filters[0].count(".") >= 1:
            picked.add(filters[0])
        else:
            picked.update(list_tests(program, flags, environment, cwd))
    missing = 0
    for program in sorted(run_by):
        environment, cwd = settings[program]
        # DISABLED_ tests are left out on purpose; GoogleTest runs none of them by default.
        everything = [n for n in list_tests(program, [], environment, cwd)
                      if not any(part.startswith("DISABLED_") for part in n.split("."))]
        for test in everything:
            if test not in run_by[program]:
                print(f"FAIL: {os.path.relpath(program, build)}: {test} is run by no CTest entry "
                      f"(register it: a discovered test, or an entry whose filter names it)")
                missing += 1
    print(f"checked: {len(run_by)} test programs")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
