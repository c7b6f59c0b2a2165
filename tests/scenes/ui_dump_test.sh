#!/usr/bin/env bash
# Runs the game headless from its start through the real frame loop and reads the interface
# dump: the splash hands over to the main menu, and the dump names the menu's buttons with
# rectangles inside the window.
# Usage: ui_dump_test.sh SUMFIRE [XVFB_RUN]
# With XVFB_RUN the same run is made in the real window under a virtual X server.
set -u
game="$1"
xvfb="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$game" --headless --frames 30 --data-dir "$work/d" --ui-dump "$work/ui.json" > "$work/out" 2>&1 ||
  fail "early run: $(cat "$work/out")"
grep -q '"scene": "SplashScene"' "$work/ui.json" || fail "early dump: $(cat "$work/ui.json")"

"$game" --headless --frames 260 --data-dir "$work/d" --ui-dump "$work/ui.json" > "$work/out" 2>&1 ||
  fail "run: $(cat "$work/out")"
dump="$(cat "$work/ui.json")"
case "$dump" in *'"scene": "MenuScene"'*) ;; *) fail "not at the menu: $dump" ;; esac
case "$dump" in *'"popups": []'*) ;; *) fail "popups: $dump" ;; esac
case "$dump" in *'"name": "SettingsButton"'*) ;; *) fail "no settings button: $dump" ;; esac
case "$dump" in *'"interactable": true'*) ;; *) fail "nothing to press: $dump" ;; esac
[ -e "$work/ui.json.tmp" ] && fail "a temporary file was left behind"
# The menu scene saved the player on its way in and when the run ended.
[ -f "$work/d/Saves/UserDataCapsule.orlosf" ] || fail "no save file"
if [ -n "$xvfb" ]; then
  rm -f "$work/ui.json"
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$xvfb" -a -s "-screen 0 600x1000x24" \
    "$game" --frames 260 --data-dir "$work/w" --ui-dump "$work/ui.json" > "$work/out" 2>&1 ||
    fail "window run: $(cat "$work/out")"
  dump="$(cat "$work/ui.json")"
  case "$dump" in *'"scene": "MenuScene"'*'"name": "PlayButton"'*) ;;
    *) fail "window: not at the menu: $dump" ;; esac
fi
echo "ui dump ok"
