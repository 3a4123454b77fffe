#!/usr/bin/env python3
"""Checks that every GoogleTest test of a build folder runs in the environment and with the time
limit that tests/CMakeLists.txt gives it: the properties of discovered tests are written by CMake
scripts in two steps, and a list can come apart between them without anything failing.

Usage: check_test_properties.py CTEST BUILD_FOLDER
"""
import json
import subprocess
import sys

EXPECTED_ENVIRONMENT = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"}
EXPECTED_TIMEOUT = 300


def properties_of(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def main():
    ctest, build_folder = sys.argv[1:3]
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_folder, check=True,
                             capture_output=True, text=True).stdout
    gtests = [t for t in json.loads(listing)["tests"]
              if any(a.startswith("--gtest_filter=") for a in t.get("command", []))]
    if not gtests:
        print("no GoogleTest tests listed")
        return 1
    wrong = []
    for test in gtests:
        properties = properties_of(test)
        environment = set(properties.get("ENVIRONMENT", []))
        if not EXPECTED_ENVIRONMENT <= environment or properties.get("TIMEOUT") != EXPECTED_TIMEOUT:
            wrong.append(f"{test['name']}: environment {sorted(environment)}, "
                         f"timeout {properties.get('TIMEOUT')}")
    for line in wrong:
        print(line)
    print(f"{len(gtests) - len(wrong)} of {len(gtests)} GoogleTest tests as configured")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
