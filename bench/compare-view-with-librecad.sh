#!/usr/bin/env bash
# The drawing window over a million annotated points against LibreCAD opening the same drawing
# as DXF, in one run: the window's figures (alturo-bench-view) and LibreCAD's, timed from
# outside under Xvfb (bench/librecad_times.py).
#   bench/compare-view-with-librecad.sh BUILD_DIR [POINTS [SCREENSHOT_FOLDER]]
# BUILD_DIR is a Release build with the GUI and the benchmarks; LibreCAD is Debian's `librecad`.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [POINTS [SCREENSHOT_FOLDER]]}
points=${2:-1000000}
dxf=/tmp/alturo-bench-view-$points.dxf
[ -s "$dxf" ] || "$build/bench/alturo-bench-view" --dxf "$dxf" "$points"
/usr/bin/python3 "$(dirname "$0")/librecad_times.py" "$dxf" ${3:+"$3"}
QT_QPA_PLATFORM=offscreen "$build/bench/alturo-bench-view" \
    --benchmark_filter='FirstFrame|FinishedPicture|IndexBuild'
