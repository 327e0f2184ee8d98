"""The gallery as a blind user works it with Debian's Orca: Orca runs on the
private session of run_session.sh with its debug log as the transcript, the
window is driven by keyboard through xdotool, and each step checks what Orca
spoke. Waits for the log, never for fixed times, so a loaded machine only
makes it slower. Prints the transcript and the key-to-speech latency.

    orca_check.py GALLERY
"""

import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

from checks import check, exit_with_status, failures, set_accessibility, summary

HERE = os.path.dirname(os.path.abspath(__file__))
STEP_TIMEOUT = 30  # seconds for a step's words to come on a loaded machine
QUIET = 0.5  # seconds without speech that end a step's trailing words
SPEECH = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?\s*$")
DAY = r"\d+\. \w+ \d{4}"

# (what the user does, what Orca must say: patterns found in this order
# among the utterances that follow). "key:" keys for xdotool key, "type:"
# text, "click:X,Y" a click at client coordinates (where a sighted helper
# would put the focus, as Orca's own routing click does).
WALK = [
    ("key:Tab", [r"^Salz check box not checked"]),
    ("key:space", [r"^checked"]),
    ("key:Tab", [r"^Zucker check box not checked"]),
    ("key:space", [r"^checked"]),
    ("key:Tab", [r"^Optionen panel", r"^Ameisen", r"not selected radio button"]),
    ("key:Tab", [r"^Bären", r"^selected radio button"]),
    ("key:Down", [r"^Zebras", r"^selected radio button"]),
    ("key:Tab", [r"^Zeige Auswahl push button"]),
    ("key:Tab", [r"^Zeige Text push button"]),
    ("key:Tab", [r"^Schieberegler 1 horizontal slider 13"]),
    ("key:Right", [r"^14$"]),
    ("key:Tab", [r"^Schieberegler 2 horizontal slider 13"]),
    ("key:Right", [r"^15$"]),
    ("key:Tab", [r"^Bildlaufleiste horizontal scroll bar 13"]),
    ("key:Right", [r"^14$"]),
    ("key:Tab", [r"^Auswahlfeld combo box", r"^Alice"]),
    ("key:Down", [r"^Änne"]),
    ("key:alt+Down", [r"expanded"]),
    ("key:Down", [r"^Bert"]),
    ("key:Return", [r"collapsed", r"Auswahlfeld combo box.*Bert|^Bert"]),
    ("key:Tab", [r"^Liste", r"List with 5 items", r"^Heinz", r"^not selected"]),
    ("key:Down", [r"^Herta", r"^not selected"]),
    ("key:space", [r"^selected"]),
    ("key:Tab", [r"^--- label"]),
    ("key:Tab", [r"^Zeige Auswahl push button"]),
    ("key:Tab", [r"^Datum \S+ date editor"]),
    ("key:Up", [r"^Datum \S+"]),
    ("key:Tab", [r"^" + DAY]),
    ("key:Right", [r"^" + DAY]),
    ("key:Down", [r"^" + DAY]),
    ("key:KP_Enter", [r"^" + DAY]),
    ("key:Tab", [r"^--- label"]),
    ("key:Insert+KP_Enter", [r"^Test"]),
    ("key:Insert+h", [r"Entering learn mode"]),
    ("key:Insert+t", [r"time"]),
    ("key:Escape", [r"Exiting learn mode"]),
    # Orca reads a clicked field either whole ("Textfeld 1 text.", then its
    # line) or, when its own mouse handling got there first, by its line.
    ("click:200,80", [r"Auch Copy und Paste!"]),
    ("key:End", [r"."]),
    ("type:xy", [r"^x$", r"^y$"]),
    ("key:shift+Home", [r"selected"]),
]


class Transcript:
    """Orca's log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.position = 0

    def utterances(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, "rb") as log:
            log.seek(self.position)
            data = log.read()
        end = data.rfind(b"\n") + 1
        self.position += end
        found = []
        for line in data[:end].decode("utf-8", "replace").splitlines():
            match = SPEECH.match(line)
            if match:
                found.append((match.group(1), match.group(2).strip()))
        return found

    def wait_for(self, patterns, timeout):
        """The utterances until all patterns were heard in order, and the
        ones that follow until Orca is quiet."""
        heard = []
        deadline = time.monotonic() + timeout
        next_pattern = 0
        last = None
        while time.monotonic() < deadline:
            new = self.utterances()
            if new:
                last = time.monotonic()
            for stamp, text in new:
                heard.append((stamp, text))
                if next_pattern < len(patterns) and re.search(patterns[next_pattern], text):
                    next_pattern += 1
            if next_pattern == len(patterns) and last and time.monotonic() - last > QUIET:
                break
            time.sleep(0.02)
        return heard, next_pattern == len(patterns)


def act(window, step):
    kind, _, what = step.partition(":")
    if kind == "key":
        subprocess.run(["xdotool", "key", "--clearmodifiers", what], check=True, timeout=20)
    elif kind == "type":
        subprocess.run(["xdotool", "type", "--delay", "150", what], check=True, timeout=20)
    elif kind == "click":
        x, y = what.split(",")
        subprocess.run(["xdotool", "mousemove", "--window", window, x, y, "click", "1"], check=True, timeout=20)


def seconds_of(stamp):
    hours, minutes, seconds = stamp.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def main():
    home = os.environ["HOME"]
    log = os.path.join(home, "orca-debug.log")
    gallery = subprocess.Popen([sys.argv[1]])
    orca = None
    latencies = []
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Test$"], capture_output=True,
                                text=True, timeout=60).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=20)
        set_accessibility(True)
        orca = subprocess.Popen([sys.executable, os.path.join(HERE, "orca_launcher.py"), log,
                                 os.path.join(home, "orca-settings")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        transcript = Transcript(log)
        heard, ok = transcript.wait_for([r"Screen reader on", r"^Test frame", r"^Schließen push button"], 90)
        print("start:", " | ".join(text for _, text in heard), flush=True)
        check(ok, "Orca starts and reads the window and its focus")
        if not ok:
            return
        for step, patterns in WALK:
            sent = datetime.datetime.now()
            act(window, step)
            heard, ok = transcript.wait_for(patterns, STEP_TIMEOUT)
            print(f"{step}: " + " | ".join(text for _, text in heard), flush=True)
            check(ok, f"{step}: Orca says {patterns}, not {[text for _, text in heard]}")
            # From the key to the first words that answer it (Orca's echo of
            # the key's name comes before them and does not count).
            answer = next((stamp for stamp, text in heard if re.search(patterns[0], text)), None)
            if answer and step.startswith("key:"):
                since_midnight = sent.hour * 3600 + sent.minute * 60 + sent.second + sent.microsecond / 1e6
                latencies.append(1000 * (seconds_of(answer) - since_midnight))
        if latencies:
            print(f"key-to-speech over {len(latencies)} keys: median {statistics.median(latencies):.0f} ms, "
                  f"max {max(latencies):.0f} ms", flush=True)
        # Orca hears every key first: none of its commands reached the window.
        check(gallery.poll() is None, "the program is still running after Orca's commands")
        subprocess.run(["xdotool", "key", "alt+F4"], check=True, timeout=20)
        code = gallery.wait(30)
        check(code == 0, f"Alt+F4 ends the program with 0, not {code}")
    finally:
        if orca is not None:
            orca.terminate()
            try:
                orca.wait(10)
            except subprocess.TimeoutExpired:
                orca.kill()
                orca.wait()
        if gallery.poll() is None:
            gallery.kill()
            gallery.wait()
            failures.append("the program was still running")
        if failures and os.environ.get("ORCA_LOG_KEEP"):
            shutil.copy(log, os.environ["ORCA_LOG_KEEP"])
        summary()


main()
exit_with_status()
