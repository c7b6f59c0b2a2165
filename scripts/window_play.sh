#!/usr/bin/env bash
# Plays the game in a real window under a virtual X server: waits for the menu in the interface
# dump, clicks the Play button at its dumped rectangle with xdotool, waits for the game scene,
# clicks an answer button, sees the dump change, closes the window and finds the save written.
# Skips (exit 0 with a message) when no X server can be started.
# Usage: scripts/window_play.sh [BUILD_DIR]
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/dev}/src/app/sumfire"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=""
command -v xvfb-run > /dev/null && command -v xdotool > /dev/null ||
  { echo "SKIP: xvfb-run or xdotool missing"; exit 0; }
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$work/inner.sh" << 'INNER'
#!/usr/bin/env bash
set -u
game="$1"; work="$2"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  "$game" --size 540x960 --data-dir "$work/d" --ui-dump "$work/ui.json" > "$work/out" 2>&1 &
pid=$!
wait_for() {  # python condition on d, timeout seconds
  for _ in $(seq 1 $(( $2 * 10 ))); do
    if [ -f "$work/ui.json" ] && python3 -c "import json,sys; d=json.load(open('$work/ui.json')); sys.exit(0 if ($1) else 1)" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}
centre() {  # button name -> "x y"
  python3 -c "import json; d=json.load(open('$work/ui.json')); b=[b for b in d['buttons'] if b['name']=='$1' and b['interactable']][0]; r=b['rect']; print(r[0]+r[2]//2, r[1]+r[3]//2)"
}
click() {
  local window
  window="$(xdotool search --sync --onlyvisible --name Sumfire | head -1)"
  xdotool mousemove --window "$window" $1 $2 click 1
}
wait_for "d['scene']=='MenuScene' and any(b['name']=='PlayButton' and b['interactable'] for b in d['buttons'])" 60 || { echo "no menu"; kill $pid; exit 1; }
click $(centre PlayButton)
wait_for "d['scene']=='GameScene'" 60 || { echo "no game scene"; kill $pid; exit 1; }
wait_for "any(b['name'].startswith('AnswerButton') and b['interactable'] for b in d['buttons'])" 60 || { echo "no answer buttons"; kill $pid; exit 1; }
before="$(python3 -c "import json; d=json.load(open('$work/ui.json')); print(json.dumps([d['popups'], [b['text'] for b in d['buttons']]]))")"
name="$(python3 -c "import json; d=json.load(open('$work/ui.json')); print([b['name'] for b in d['buttons'] if b['name'].startswith('AnswerButton') and b['interactable']][0])")"
click $(centre "$name")
changed=1
for _ in $(seq 1 100); do
  now="$(python3 -c "import json; d=json.load(open('$work/ui.json')); print(json.dumps([d['popups'], [b['text'] for b in d['buttons']]]))" 2>/dev/null)"
  [ -n "$now" ] && [ "$now" != "$before" ] && { changed=0; break; }
  sleep 0.1
done
[ $changed -eq 0 ] || { echo "the answer click changed nothing"; kill $pid; exit 1; }
xdotool search --name Sumfire windowclose 2>/dev/null || kill -TERM $pid
wait $pid
[ -f "$work/d/Saves/UserDataCapsule.orlosf" ] || { echo "no save"; exit 1; }
echo "window play ok"
INNER
chmod +x "$work/inner.sh"
timeout 180 xvfb-run -a -s "-screen 0 600x1000x24" "$work/inner.sh" "$game" "$work" > "$work/result" 2>&1
rc=$?
if grep -q "xvfb-run: error\|cannot open display" "$work/result"; then echo "SKIP: no X server"; exit 0; fi
cat "$work/result"
[ $rc -eq 0 ] || fail "window play (exit $rc): $(tail -5 "$work/out" 2>/dev/null)"
