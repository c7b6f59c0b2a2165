#!/usr/bin/env python3
"""Versus played by two autoplay bots, one match each way.

Player 1 always right against player 2 always wrong: player 1 wins every match and player 2
never hits the target; the three matches go through a rematch and a return to the menu.
Then the other way round. Two runs with the same seed and mixed accuracies print the same
lines apart from the wall-clock fields, and the save is sound after the runs.
Usage: versus_e2e.py SUMFIRE SUMFIRE_TOOL
"""

import os
import sys
import tempfile

from autoplay_run import autoplay, check, finish, verify_save, without_wall_clock

game, tool = sys.argv[1], sys.argv[2]


def versus(data, *args):
    lines = autoplay(game, "versus", data, *args)
    matches = [line for line in lines if "match" in line]
    summary = lines[-1]
    check(summary.get("matches") == len(matches), f"the summary counts other matches: {lines}")
    check([m["match"] for m in matches] == list(range(1, len(matches) + 1)),
          f"matches numbered {[m['match'] for m in matches]}")
    wins = [sum(m["winner"] == side for m in matches) for side in (1, 2)]
    check(summary.get("wins") == wins, f"the summary counts wins {summary.get('wins')}, not {wins}")
    check(all(m["engine_seconds"] > 0 for m in matches), f"a match took no time: {matches}")
    return matches, lines


with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    ones, _ = versus(data, "--matches", "3", "--accuracy", "1", "--accuracy2", "0", "--seed", "3")
    check(len(ones) == 3 and all(m["winner"] == 1 for m in ones), f"1 against 0: {ones}")
    check(all(m["hits"][0] > 0 and m["hits"][1] == 0 for m in ones), f"hits, 1 against 0: {ones}")

    twos, _ = versus(data, "--matches", "1", "--accuracy", "0", "--accuracy2", "1", "--seed", "4")
    check(len(twos) == 1 and twos[0]["winner"] == 2, f"0 against 1: {twos}")
    check(twos and twos[0]["hits"][0] == 0 and twos[0]["hits"][1] > 0, f"hits, 0 against 1: {twos}")
    verify_save(tool, data)

    runs = []
    for name in ("first", "second"):
        _, lines = versus(os.path.join(work, name), "--matches", "2", "--accuracy", "0.6",
                          "--accuracy2", "0.9", "--seed", "8")
        runs.append(without_wall_clock(lines))
    check(runs[0] == runs[1], f"the same seed played differently:\n{runs[0]}\n{runs[1]}")

finish(f"autoplay versus ok: winners {[m['winner'] for m in ones + twos]}")
