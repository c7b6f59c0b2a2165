#!/usr/bin/env bash
# Runs the `sumfire` executable and checks what scripts and CI rely on: --version and --help,
# exit codes, and that a seeded headless run repeats exactly.
# Usage: sumfire_command_line_test.sh SUMFIRE VERSION
set -u
game="$1"
version="$2"
. "$(dirname "${BASH_SOURCE[0]}")/../../command_line_checks.sh"
export SUMFIRE_DATA_DIR="$work/data"

expect 0 "version" -- "$game" --version
[ "$out" = "$version" ] || fail "version: printed '$out', expected '$version'"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "version: no final newline"

expect 0 "help" -- "$game" --help
case "$out" in *--headless*--frames*--scene*--content*--data-dir*--seed*) ;;
  *) fail "help: options missing: $out" ;; esac

expect 1 "unknown scene" -- "$game" --headless --scene NoSuchScene --frames 2
case "$err" in *"no scene named 'NoSuchScene'"*) ;; *) fail "unknown scene: message: $err" ;; esac

expect 1 "missing content folder" -- "$game" --headless --content "$work/none" --frames 2
case "$err" in *"does not exist"*) ;; *) fail "missing content: message: $err" ;; esac

"$game" --headless --frames -3 > /dev/null 2>&1 && fail "negative frames: accepted"

expect 0 "start scene" -- "$game" --headless --frames 2 --data-dir "$work/d"
case "$out" in *"Running scene 'SplashScene'"*) ;; *) fail "start scene: not the splash: $out" ;; esac

expect 0 "headless run" -- "$game" --headless --scene EnginePlaceholder --frames 130 --seed 7 \
  --data-dir "$work/d"
case "$out" in *"130 frames"*"updated 130 times"*"repeating call ran 2 times"*) ;;
  *) fail "headless run: report: $out" ;; esac
first="$out"
expect 0 "repeat run" -- "$game" --headless --scene EnginePlaceholder --frames 130 --seed 7 \
  --data-dir "$work/d"
[ "$out" = "$first" ] || fail "seeded runs differ"

finish "all checks passed"
