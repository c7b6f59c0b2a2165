"""What the end-to-end scripts share: running the bot, collecting failed checks, the save check."""

import json
import os
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def autoplay(game, mode, data, *args):
    """Runs `sumfire --headless --autoplay MODE` on the data folder; exits on a non-zero exit.
    Returns the JSON lines; the last one must be the summary."""
    run = subprocess.run([game, "--headless", "--autoplay", mode, "--data-dir", data, *args],
                         capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        sys.exit(f"FAIL: autoplay {mode} {' '.join(args)} exited {run.returncode}\n"
                 f"{run.stderr[-3000:]}")
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    check(lines and lines[-1].get("summary") and sum(1 for l in lines if l.get("summary")) == 1,
          f"the summary line is not the one last line: {lines[-3:]}")
    return lines


WALL_CLOCK = ("wall_seconds", "max_frame_ms")


def without_wall_clock(lines):
    """The lines with their wall-clock fields dropped: what the same seed must reproduce."""
    return [{k: v for k, v in line.items() if k not in WALL_CLOCK} for line in lines]


def verify_save(tool, data):
    save = os.path.join(data, "Saves", "UserDataCapsule.orlosf")
    run = subprocess.run([tool, "save", "verify", save], capture_output=True, text=True)
    check(run.returncode == 0, f"save verify failed: {run.stdout}{run.stderr}")


def finish(message):
    """Prints the failures and exits 1 when there are any, else prints `message`."""
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print(message)
