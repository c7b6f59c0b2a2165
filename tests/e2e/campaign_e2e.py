#!/usr/bin/env python3
"""The campaign played by the autoplay bot from a fresh data folder.

First run, every answer right: the first six levels are won, the early waves grow by three
enemies, the challenger comes on the fifth level, currency and rank experience only grow, and
the save is sound. The next level with --buy ends with less currency than without. Second run
on that save, every answer wrong: a defeat and its retry, a second defeat on the same level
whose skip is taken, so the next run starts on the level after. Two runs with the same seed,
mixed accuracy and doubled rewards print the same lines apart from the wall-clock fields.
Usage: campaign_e2e.py SUMFIRE SUMFIRE_TOOL
"""

import os
import shutil
import sys
import tempfile

from autoplay_run import autoplay as run_autoplay
from autoplay_run import check, finish, verify_save, without_wall_clock

game, tool = sys.argv[1], sys.argv[2]


def autoplay_lines(data, *args):
    lines = run_autoplay(game, "campaign", data, *args)
    levels = [line for line in lines if "level" in line]
    check(lines[-1].get("levels") == len(levels), "the summary counts other levels")
    return lines


def autoplay(data, *args):
    return [line for line in autoplay_lines(data, *args) if "level" in line]


with tempfile.TemporaryDirectory() as work:
    # Seed 5's tap delays once made the bot plan a tap on a half-typed answer of level 1, drop
    # it when the text changed, and lose the level to the first enemy before its second try.
    typed = autoplay(os.path.join(work, "typed"), "--levels", "3", "--accuracy", "1",
                     "--seed", "5")
    check([(l["level"], l["result"]) for l in typed] == [(0, "victory"), (1, "victory"),
                                                         (2, "victory")],
          f"every answer right, seed 5: {typed}")

    runs = [without_wall_clock(autoplay_lines(os.path.join(work, name), "--levels", "2",
                                              "--accuracy", "0.7", "--double", "--seed", "9"))
            for name in ("first", "second")]
    check(runs[0] == runs[1], f"the same seed played differently:\n{runs[0]}\n{runs[1]}")

with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    won = autoplay(data, "--levels", "6", "--accuracy", "1", "--seed", "11")
    check([l["level"] for l in won] == [0, 1, 2, 3, 4, 5], f"levels played: {won}")
    check(all(l["result"] == "victory" for l in won), "a level was lost with every answer right")
    check([l["enemies"] for l in won[:5]] == [3, 6, 9, 12, 15],
          f"early waves: {[l['enemies'] for l in won]}")
    check([l["challenger"] for l in won] == [False] * 4 + [True, False],
          f"challengers: {[l['challenger'] for l in won]}")
    check(all(l["wrong"] == 0 and l["right"] == len(l["questions"]) > 0 for l in won),
          "answer counts do not match the questions")
    currency = [l["currency"] for l in won]
    xp = [l["rank_xp"] for l in won]
    check(all(b > a for a, b in zip([0] + currency, currency)), f"currency: {currency}")
    check(all(b > a for a, b in zip([0] + xp, xp)), f"rank experience: {xp}")
    check(all(b >= a for a, b in zip([1] + [l["rank"] for l in won], [l["rank"] for l in won])),
          "the rank went down while winning")
    verify_save(tool, data)

    # The next level from copies of that save, once with the cheapest power-up bought: that
    # one ends with less currency (the bot once planned the buy and then skipped the popup).
    after = {}
    for name, extra in (("plain", []), ("bought", ["--buy"])):
        copy = os.path.join(work, name)
        shutil.copytree(data, copy)
        after[name] = autoplay(copy, "--levels", "1", "--accuracy", "1", "--seed", "13", *extra)
    check([l["result"] for l in after["plain"] + after["bought"]] == ["victory"] * 2,
          f"the level after six: {after}")
    check(after["bought"][-1]["currency"] < after["plain"][-1]["currency"],
          f"--buy bought nothing: {after['bought'][-1]['currency']} against "
          f"{after['plain'][-1]['currency']} without")

    lost = autoplay(data, "--levels", "3", "--accuracy", "0", "--seed", "12")
    check([l["level"] for l in lost] == [6, 6, 7], f"levels after two defeats: {lost}")
    check(all(l["result"] == "defeat" and l["right"] == 0 for l in lost),
          "a right answer or a victory with every answer wrong")
    check(all(l["currency"] == won[-1]["currency"] for l in lost), "a defeat changed the currency")
    verify_save(tool, data)

finish("autoplay campaign ok")
