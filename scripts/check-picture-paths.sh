#!/usr/bin/env bash
# Every picture path the code names ("Sprites/..." or "UI/..." in a string literal under src/)
# (and every icon named as kit Icon("name")) must have a file in the content folder; otherwise the game draws the missing-picture checker.
# Literals ending in "/" or "_" are prefixes and literals naming a folder are folders: both are
# skipped, and so are comments.
#   scripts/check-picture-paths.sh [SRC_DIR [CONTENT_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}
content=${2:-$root/content}
missing=0
while IFS= read -r path; do
  case "$path" in */ | *_) continue ;; esac
  [ -d "$content/$path" ] && continue
  if [ ! -f "$content/$path.svg" ] && [ ! -f "$content/$path.png" ]; then
    where=$(grep -rlE --include='*.cpp' --include='*.hpp' "\"($path|${path##*/})\"" "$src" | head -1)
    echo "missing picture: $path (named in ${where#"$root"/})"
    missing=$((missing + 1))
  fi
done < <(grep -rhE --include='*.cpp' --include='*.hpp' '"(Sprites|UI)/' "$src" | sed 's|//.*||' |
  grep -oE '"(Sprites|UI)/[A-Za-z0-9_/]+"' | tr -d '"' | sort -u
  # Icons named through the interface kit: Icon("settings") and MakeIconButton(parent, "Name",
  # "settings", ...) are UI/Icons/settings.
  { grep -rhoE --include='*.cpp' --include='*.hpp' '\bIcon\("[a-z0-9_]+"\)' "$src" |
      sed -E 's/.*"([a-z0-9_]+)".*/\1/' || true
    grep -rhoE --include='*.cpp' --include='*.hpp' 'MakeIconButton\([^,]+, *"[^"]*", *"[^"]+"' "$src" |
      sed -E 's/.*"([^"]+)"$/\1/' || true; } | sed 's|^|UI/Icons/|' | sort -u)
echo "$missing missing picture(s)"
[ "$missing" -eq 0 ]
