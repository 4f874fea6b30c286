#!/usr/bin/env python3
"""check_own_home.py CTEST BUILD OWN_HOME: fails, naming them, when tests of
the build would run without a HOME of their own, that is with a command that
does not start with own-home (register them with pokori_add_test, or through
pokori_test_home)."""
import json
import os
import subprocess
import sys


def main():
    ctest, build, own_home = sys.argv[1:4]
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    expected = os.path.realpath(own_home)
    bare = [test["name"] for test in json.loads(listing)["tests"]
            if not test.get("command") or os.path.realpath(test["command"][0]) != expected]
    if bare:
        print("run without a HOME of their own (not through own-home): " + ", ".join(bare))
        return 1
    print("every test runs through own-home")
    return 0


if __name__ == "__main__":
    sys.exit(main())
