#!/usr/bin/env bash
# Soak run of the autoplay bot on the sanitizer build: 200 campaign levels at accuracy 0.8 with
# quests claimed, rewards doubled and power-ups bought, then 50 versus matches and 20 tours, all
# in one data folder. After each run: no sanitizer report, the save verified, the resident
# memory of the run (maximum RSS) printed. At the end, the memory of the last run of a kind
# against the first of that kind (the fourth campaign block against the first, the twentieth
# tour against the first: within 10%, so a growing save or data folder does not grow the game)
# and, when a release build exists, its engine seconds per wall second for the 200 levels.
# Usage: scripts/soak.sh [DEV_BUILD_DIR] [RELEASE_BUILD_DIR]   (defaults build/dev, build/release)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
dev="${1:-$root/build/dev}"
release="${2:-$root/build/release}"
game="$dev/src/app/sumfire"
tool="$dev/src/app/sumfire-tool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
faults=0
rss=()

run() {  # name, then the autoplay arguments
  local name="$1"
  shift
  /usr/bin/time -f "%M" -o "$work/rss" \
    "$game" --headless --autoplay "$@" --data-dir "$data" > "$work/$name.out" 2> "$work/$name.err"
  local rc=$?
  local kb
  kb="$(tail -1 "$work/rss")"
  rss+=("$kb")
  if grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$work/$name.err"; then
    echo "$name: sanitizer report" && grep -m3 "ERROR\|runtime error" "$work/$name.err"
    faults=$((faults + 1))
  fi
  [ "$rc" -eq 0 ] || { echo "$name: exit $rc: $(grep -m1 'autoplay:' "$work/$name.err")"; faults=$((faults + 1)); }
  "$tool" save verify "$data/Saves/UserDataCapsule.orlosf" > /dev/null 2>&1 ||
    { echo "$name: the save does not verify"; faults=$((faults + 1)); }
  echo "$name: exit $rc, max RSS ${kb} kB, $(tail -1 "$work/$name.out")"
}

for block in 1 2 3 4; do
  run "campaign$block" campaign --levels 50 --accuracy 0.8 --claim --double --buy --seed "$block"
done
run versus versus --matches 50 --accuracy 0.8 --accuracy2 0.8 --seed 5
for i in $(seq 1 20); do run "tour$i" tour --seed "$i"; done

compare() {  # what, first kB, last kB
  echo "$1 memory: first ${2} kB, last ${3} kB"
  if [ $(($3 * 10)) -gt $(($2 * 11)) ]; then
    echo "$1 memory grew by more than 10%"
    faults=$((faults + 1))
  fi
}
compare campaign "${rss[0]}" "${rss[3]}"
compare tour "${rss[5]}" "${rss[24]}"

if [ -x "$release/src/app/sumfire" ]; then
  rm -rf "$work/release"
  "$release/src/app/sumfire" --headless --autoplay campaign --levels 200 --accuracy 0.8 --claim \
    --double --buy --seed 1 --data-dir "$work/release" 2> /dev/null | tail -1 |
    python3 -c 'import json,sys; s=json.loads(sys.stdin.read()); print("release: %.0f engine seconds per wall second over %d levels" % (s["engine_seconds"] / s["wall_seconds"], s["levels"]))'
fi
echo "soak: $faults fault(s)"
[ "$faults" -eq 0 ]
