#!/usr/bin/env bash
# Renders the SVG pictures to the PNG sizes the tool bar's image lists and the window icon use.
# The PNGs are committed so that a build needs no SVG renderer; run this after editing an SVG
# (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for name in open-point-file fire-points alturo; do
    for size in 32 48 64 128; do
        rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
    done
done
