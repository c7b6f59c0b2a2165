#!/usr/bin/env python3
"""The autoplay tour from a fresh data folder: every screen the menu opens is opened and left,
the settings switches are flipped and back, and the run ends at the menu with exit 0.
Usage: tour_e2e.py SUMFIRE
"""

import json
import subprocess
import sys
import tempfile

with tempfile.TemporaryDirectory() as work:
    run = subprocess.run([sys.argv[1], "--headless", "--autoplay", "tour", "--seed", "3",
                          "--data-dir", work], capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        sys.exit(f"FAIL: tour exited {run.returncode}\n{run.stderr[-3000:]}")
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    screens = [line["screen"] for line in lines if "screen" in line]
    problems = []
    if not lines or not lines[-1].get("summary") or lines[-1]["screens"] != len(screens):
        problems.append("the summary line does not count the screens")
    for wanted in ("MenuScene", "SettingsPopup"):
        if wanted not in screens:
            problems.append(f"{wanted} was not visited: {screens}")
    if any(line["buttons"] < 1 for line in lines if line.get("screen") == "SettingsPopup"):
        problems.append("the settings popup had nothing to tap")
    if problems:
        sys.exit("FAIL: " + "; ".join(problems))
print("autoplay tour ok:", ", ".join(screens))
