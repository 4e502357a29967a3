#!/usr/bin/env bash
# Renders the icon's PNG sizes from norvik.svg (norvik-small.svg at 16 px, where the full
# drawing's thin lines blur). Run by hand after changing a drawing; needs rsvg-convert
# (librsvg2-bin). The PNGs are committed, so building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    source=norvik.svg
    [ "$size" -eq 16 ] && source=norvik-small.svg
    rsvg-convert -w "$size" -h "$size" "$source" -o "norvik-$size.png"
done
