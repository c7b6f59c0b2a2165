#!/usr/bin/env bash
# Simulates the common colour-vision deficiencies on a screenshot (ImageMagick):
#   scripts/colour-vision.sh IN.png OUTDIR
# writes OUTDIR/protanopia.png, deuteranopia.png, tritanopia.png (full dichromacy, the
# Machado-Oliveira-Fernandes matrices applied in linear RGB) and OUTDIR/all.png (the original and
# the three side by side, labelled).
set -euo pipefail
in=${1:?usage: colour-vision.sh IN.png OUTDIR}
out=${2:?usage: colour-vision.sh IN.png OUTDIR}
mkdir -p "$out"
simulate() {  # name matrix
  convert "$in" -colorspace RGB -color-matrix "$2" -colorspace sRGB "$out/$1.png"
}
simulate protanopia "0.152286 1.052583 -0.204868 0.114503 0.786281 0.099216 -0.003882 -0.048116 1.051998"
simulate deuteranopia "0.367322 0.860646 -0.227968 0.280085 0.672501 0.047413 -0.011820 0.042940 0.968881"
simulate tritanopia "1.255528 -0.076749 -0.178779 -0.078411 0.930809 0.147602 0.004733 0.691367 0.303900"
montage -label '%t' -font DejaVu-Sans -pointsize 28 -background '#0B1030' -fill white \
  "$in" "$out/protanopia.png" "$out/deuteranopia.png" "$out/tritanopia.png" \
  -tile 4x1 -geometry +8+8 "$out/all.png"
echo "wrote $out/{protanopia,deuteranopia,tritanopia,all}.png"
