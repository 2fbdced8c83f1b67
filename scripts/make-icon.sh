#!/usr/bin/env bash
# Draws the launcher's icon with ImageMagick: a rounded tile with a "Q" whose
# middle is a play sign, drawn once at 256 pixels and scaled to every size
# Windows asks for (16 to 256) in one .ico. The result is committed as
# src/ui/res/launcher.ico, so a build needs no ImageMagick; run this after
# changing the drawing. The same input gives the same bytes.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$repo_root/src/ui/res/launcher.ico}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 256x256 gradient:'#5b3cc4'-'#0f7fb0' "$work/background.png"
convert -size 256x256 xc:none -fill white -draw 'roundrectangle 8,8 247,247 56,56' "$work/shape.png"
convert "$work/background.png" "$work/shape.png" -alpha off -compose CopyOpacity -composite "$work/tile.png"
convert "$work/tile.png" \
  -fill none -stroke white -strokewidth 28 -draw 'circle 122,122 122,50' \
  -strokewidth 30 -draw 'stroke-linecap round line 162,162 204,204' \
  -stroke none -fill '#ffb300' -draw 'polygon 102,90 102,154 156,122' \
  "$work/icon-256.png"
# No time stamps, so the file changes only when the drawing does.
convert "$work/icon-256.png" -depth 8 -define icon:auto-resize=256,64,48,40,32,24,20,16 \
  +set date:create +set date:modify -define png:exclude-chunks=date,time "$out"
echo "$out"
