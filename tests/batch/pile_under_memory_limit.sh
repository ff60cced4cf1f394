#!/bin/sh
# 200,000 points at one coordinate (duplicated points, an export that lost its coordinates),
# written in each way of placing labels under a limit of 1 GB of address space: what is kept of
# the labels that collide never grows with the number of them that meet.
#   pile_under_memory_limit.sh ALTURO_BATCH WORK_DIR
set -eu
batch=$1
work=$2
mkdir -p "$work"
awk 'BEGIN { for (i = 1; i <= 200000; i++) print i ",1000,500," (i % 97) / 10 ",PILE" }' \
    >"$work/pile.csv"
ulimit -v 1048576
for mode in write turn leave-out; do
    rm -f "$work/pile.dxf"
    if ! "$batch" "$work/pile.csv" --layout pnezd --overlaps "$mode" -o "$work/pile.dxf" \
        2>"$work/summary.txt"; then
        echo "--overlaps $mode failed under 1 GB:" >&2
        cat "$work/summary.txt" >&2
        exit 1
    fi
    grep -q "^Done: 200000 of 200000 points written" "$work/summary.txt"
    test -s "$work/pile.dxf"
done
