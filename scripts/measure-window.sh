#!/usr/bin/env bash
# Starts the game in a window under a private Xvfb and prints one line:
#   mapped_ms=… first_frame_ms=… rss_mb=… heap_mb=… cpu_pct=… fps=…
# mapped_ms       from the start of the process until the X server maps its window
# first_frame_ms  the game's own report of its first frame on screen (since process start)
# rss_mb, heap_mb resident memory and private anonymous memory (heap and anonymous mappings,
#                 the renderer driver's included) 5 s after start
# cpu_pct         CPU time of the whole process (all threads) over the next 5 s, in % of one core
# fps             frames the game ran per second of engine time, over the whole run (it is asked
#                 to quit at the end and reports its frame count)
#
# Usage: scripts/measure-window.sh [GAME ARGS...]   e.g. --scene MenuScene
# Environment: SUMFIRE (the binary, default build/release/src/app/sumfire), SETTLE (5),
# SPAN (5) in seconds.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${SUMFIRE:-$root/build/release/src/app/sumfire}"
settle="${SETTLE:-5}"
span="${SPAN:-5}"
[ -x "$game" ] || { echo "measure-window: no game at $game (build the release preset)" >&2; exit 1; }
for tool in Xvfb xev; do
  command -v "$tool" >/dev/null || { echo "measure-window: needs $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
xev_pid=""
game_pid=""
cleanup() {
  for pid in $game_pid $xev_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "measure-window: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 800x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.01
done
export DISPLAY="$display"

# Map notifications of top-level windows (there is no window manager, so the game's window is a
# child of the root), one line each, unbuffered.
stdbuf -oL xev -root -event substructure >"$work/xev.log" 2>/dev/null &
xev_pid=$!
sleep 0.3

mkdir -p "$work/data"
start_ns=$(date +%s%N)
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SUMFIRE_REPORT_START=1 \
  "$game" --data-dir "$work/data" "$@" >"$work/game.log" 2>&1 &
game_pid=$!

mapped_ms="none"
for _ in $(seq 1 3000); do
  if grep -q '^MapNotify' "$work/xev.log"; then
    mapped_ms=$((($(date +%s%N) - start_ns) / 1000000))
    break
  fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.002
done

sleep_until() {  # seconds since start
  local target_ns=$((start_ns + $1 * 1000000000))
  local now
  now=$(date +%s%N)
  if [ "$now" -lt "$target_ns" ]; then sleep "$(awk "BEGIN{print ($target_ns-$now)/1e9}")"; fi
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

sleep_until "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "measure-window: the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/{print $2}' "/proc/$game_pid/status")
heap_kb=$(awk '/^RssAnon:/{print $2}' "/proc/$game_pid/status")
t0=$(cpu_ticks)
n0=$(date +%s%N)
sleep "$span"
t1=$(cpu_ticks)
n1=$(date +%s%N)
hz=$(getconf CLK_TCK)
cpu=$(awk "BEGIN{printf \"%.1f\", ($t1-$t0)/$hz*100/(($n1-$n0)/1e9)}")
# Asked to quit the way a window manager's close or a logout does; it prints its frame count.
kill -TERM "$game_pid" 2>/dev/null || true
for _ in $(seq 1 300); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.01
done
fps=$(sed -n 's/^Done: \([0-9]*\) frames, \([0-9.]*\) s.*/\1 \2/p' "$work/game.log" |
  awk '$2 > 0 {printf "%.1f", $1 / $2}')
first_ns=$(sed -n 's/^First frame on screen at \([0-9]*\) ns.*/\1/p' "$work/game.log" | head -1)
first_ms=""
[ -n "$first_ns" ] && first_ms=$(((first_ns - start_ns) / 1000000))
printf 'mapped_ms=%s first_frame_ms=%s rss_mb=%.1f heap_mb=%.1f cpu_pct=%s fps=%s\n' \
  "$mapped_ms" "${first_ms:-none}" "$(awk "BEGIN{print $rss_kb/1024}")" \
  "$(awk "BEGIN{print $heap_kb/1024}")" "$cpu" "${fps:-none}"
