#!/usr/bin/env bash
# Loads and shows a million points in the point grid and in a QTableWidget, in one run, and
# prints both sets of figures and the ratios.
#   bench/compare-grid-with-tablewidget.sh BUILD_DIR
# BUILD_DIR is a Release (or RelWithDebInfo) build with the GUI and the benchmarks.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
json=$(QT_QPA_PLATFORM=offscreen "$build/bench/alturo-bench-grid" --benchmark_format=json \
    2>/dev/null)
/usr/bin/python3 -c '
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.loads(sys.argv[1])["benchmarks"]}
grid, table = runs["BM_AlturoFileGrid"], runs["BM_QTableWidget"]
print("%-22s %14s %14s" % ("", "point grid", "QTableWidget"))
print("%-22s %14.0f %14.0f" % ("points", grid["points"], table["points"]))
print("%-22s %14.1f %14.1f" % ("load and show, ms", grid["real_time"], table["real_time"]))
print("%-22s %14.1f %14.1f" % ("heap held, MB", grid["heap_MB"], table["heap_MB"]))
print("speed ratio            %.0f x faster" % (table["real_time"] / grid["real_time"]))
print("memory ratio           %.3f of the QTableWidget heap" % (grid["heap_MB"] / table["heap_MB"]))
' "$json"
