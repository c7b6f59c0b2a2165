#!/usr/bin/env bash
# Runs scripts/measure-window.sh several times for each of the game's usual screens and prints
# one line per screen with the median of each figure (the machine is often shared, so single
# runs jump): the start (splash, then the menu), the menu with its formula rain, a level, a
# still screen, and the versus scene.
#
# Usage: scripts/measure-screens.sh [RUNS]   (default 3; SUMFIRE, SETTLE and SPAN as for
# measure-window.sh)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
runs="${1:-3}"
median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "none"; else print v[int((NR + 1) / 2)]}'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

printf '%-28s %5s %9s %9s %8s %6s\n' screen runs first_ms cpu_pct fps rss_mb
for screen in start MenuScene GameScene CharacterCustomizationScene VsGameScene; do
  args=()
  [ "$screen" != start ] && args=(--scene "$screen")
  out="$(mktemp)"
  for _ in $(seq 1 "$runs"); do "$here/measure-window.sh" "${args[@]}" >>"$out"; done
  printf '%-28s %5s %9s %9s %8s %6s\n' "$screen" "$runs" \
    "$(field first_frame_ms <"$out" | median)" "$(field cpu_pct <"$out" | median)" \
    "$(field fps <"$out" | median)" "$(field rss_mb <"$out" | median)"
  rm -f "$out"
done
