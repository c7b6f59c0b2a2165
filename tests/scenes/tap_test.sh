#!/usr/bin/env bash
# `sumfire --tap NAME` presses a button that only appears once the scene is running: a level
# past the first two opens with the power-up choice, and its skip button takes the press.
# Usage: tap_test.sh SUMFIRE SUMFIRE_TOOL
set -u
game="$1"
tool="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$tool" save synth --levels 2 --data-dir "$work/d" > "$work/out" 2>&1 || fail "synth: $(cat "$work/out")"
"$game" --headless --scene GameScene --frames 300 --data-dir "$work/d" --ui-dump "$work/ui.json" \
  > "$work/out" 2>&1 || fail "run: $(cat "$work/out")"
grep -q '"PowerUpsUsagePopup"' "$work/ui.json" || fail "no power-up choice: $(cat "$work/ui.json")"

"$game" --headless --scene GameScene --frames 300 --data-dir "$work/d" --ui-dump "$work/ui.json" \
  --tap SkipButton > "$work/out" 2>&1 || fail "tap run: $(cat "$work/out")"
dump="$(cat "$work/ui.json")"
case "$dump" in *'"scene": "GameScene"'*'"popups": []'*) ;; *) fail "skip not pressed: $dump" ;; esac
echo "tap ok"
