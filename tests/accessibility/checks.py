"""What the accessibility checks share: each check counted, each failure said
at once, and a summary with the exit status at the end."""
import sys

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what, flush=True)


def summary():
    print(f"{passed} passed, {len(failures)} failed", flush=True)


def exit_with_status():
    sys.exit(1 if failures else 0)
