#!/usr/bin/env python3
"""The autoplay tour: every screen a player reaches from the menu is opened and left.

A fresh data folder with one question pack first: the settings (every switch flipped and back,
every language and every question pack and back to the first), the progress report, versus, the ships and their popup, the achievements and a
quest, sharing, the game service's popup with a profile signed in and out and the leaderboards,
and the tutorial's level left through its settings. Then, on that save past the tutorial, the
power-up popup of the next level, and sharing again; two runs with one seed on copies of one
folder print the same lines; and the tour once more in the next language. No text may need
more room than its box gives it on any screen, and the save verifies after each tour.
Usage: tour_e2e.py SUMFIRE CONTENT_DIR SUMFIRE_TOOL
"""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

game, content, tool = sys.argv[1], sys.argv[2], sys.argv[3]
problems = []

EVERY_RUN = ["MenuScene", "SettingsPopup", "ProgressPopup", "VsGameScene",
             "CharacterCustomizationScene", "SkinsPopup", "AchievementsPopup", "QuestPopup",
             "GenericPopup", "ProfilePopup", "LeaderboardPopup", "GameScene"]


def language_names():
    names = []
    for path in sorted(glob.glob(os.path.join(content, "Languages", "*.json"))):
        with open(path, encoding="utf-8") as file:
            entries = json.load(file)["Localizations"]
        names += [e["Translation"] for e in entries if e["Key"] == "language_name"]
    return names


def run(*args):
    done = subprocess.run([game, "--headless", *args], capture_output=True, text=True,
                          timeout=240)
    if done.returncode != 0:
        sys.exit(f"FAIL: {' '.join(args)} exited {done.returncode}\n{done.stderr[-3000:]}")
    return done.stdout


def verify_save(data):
    save = os.path.join(data, "Saves", "UserDataCapsule.orlosf")
    done = subprocess.run([tool, "save", "verify", save], capture_output=True, text=True)
    if done.returncode != 0:
        problems.append(f"the save after a tour does not verify: {done.stdout}{done.stderr}")


def tour(data, seed, must_see):
    out = run("--autoplay", "tour", "--seed", str(seed), "--data-dir", data)
    lines = [json.loads(line) for line in out.splitlines()]
    screens = [line["screen"] for line in lines if "screen" in line]
    summary = lines[-1] if lines else {}
    if not summary.get("summary") or summary["screens"] != len(screens):
        problems.append(f"the summary line does not count the screens: {summary}")
    for wanted in must_see:
        if wanted not in screens:
            problems.append(f"{wanted} was not visited: {screens}")
    if any(line["buttons"] < 1 for line in lines if line.get("screen") == "SettingsPopup"):
        problems.append("the settings popup had nothing to tap")
    if summary.get("overflowing_texts"):
        problems.append(f"texts too big for their box: {summary['overflowing_texts']}")
    languages = summary.get("languages", [])
    if sorted(set(languages)) != sorted(language_names()) or languages[:1] != languages[-1:]:
        problems.append(f"languages switched through: {languages}, loaded: {language_names()}")
    verify_save(data)
    return out, screens, languages


with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    subprocess.run([tool, "pack", "new", "tourpack", "--data-dir", data], check=True,
                   capture_output=True)
    out, fresh, _ = tour(data, 3, EVERY_RUN)
    packs = json.loads(out.splitlines()[-1]).get("packs", [])
    if len(set(packs)) != 2 or "tourpack" not in packs or packs[:1] != packs[-1:]:
        problems.append(f"question packs stepped through: {packs}")
    if "PowerUpsUsagePopup" in fresh:
        problems.append("the tutorial's level offered power-ups")
    run("--autoplay", "campaign", "--levels", "1", "--accuracy", "1", "--seed", "3",
        "--data-dir", data)
    copy = os.path.join(work, "copy")
    shutil.copytree(data, copy)
    again, screens, _ = tour(data, 4, EVERY_RUN + ["PowerUpsUsagePopup", "ShareToast"])
    repeat, _, _ = tour(copy, 4, [])
    if again != repeat:
        problems.append("one seed on one save gave two tours:\n" + again + "\n" + repeat)
    # The next language chosen in the settings, as a player does; the tour starts in it.
    run("--tap", "SettingsButton", "--tap", "LanguageButton", "--frames", "900",
        "--data-dir", copy)
    _, _, languages = tour(copy, 5, EVERY_RUN)
    if languages[:1] != language_names()[1:2]:
        problems.append(f"the tour after choosing the second language began in {languages[:1]}")

if problems:
    sys.exit("FAIL: " + "\n".join(problems))
print("autoplay tour ok:", ", ".join(screens))
