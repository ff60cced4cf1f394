#!/usr/bin/env bash
# Piles of labels against well-spread ones: alturo-batch writes POINTS points at one coordinate,
# POINTS points 1 cm apart in a line, and POINTS points 10 m apart (no two labels meet), with
# each way of placing labels and the overlap report asked for, RUNS times each, the three files
# taken in turn so that the machine's load falls on all alike. Prints the median and the range
# of the processor time, the clock and the peak memory, and each pile's ratio to the spread
# points in the same mode.
#   bench/compare-label-piles.sh BUILD_DIR [POINTS] [RUNS]
# BUILD_DIR is a Release build with alturo-batch and the benchmarks; files go under
# ${TMPDIR:-/tmp}.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [POINTS] [RUNS]}
points=${2:-1000000}
runs=${3:-3}
dir="${TMPDIR:-/tmp}/alturo-label-piles"
mkdir -p "$dir"
for shape in spread pile line; do
    [ -s "$dir/$shape-$points.csv" ] ||
        "$build/bench/alturo-make-points" "$dir/$shape-$points.csv" "$points" 0 "$shape"
done

# One line a run: shape mode cpu clock peak_mb
results="$dir/results.txt"
: >"$results"
for mode in write turn leave-out; do
    for ((run = 0; run < runs; ++run)); do
        for shape in spread pile line; do
            /usr/bin/time -f "$shape $mode %U %S %e %M" -a -o "$results" \
                "$build/src/batch/alturo-batch" "$dir/$shape-$points.csv" --layout pnezd \
                --overlaps "$mode" -o "$dir/out.dxf" --overlap-report "$dir/out.csv" --quiet
        done
    done
done
rm -f "$dir/out.dxf" "$dir/out.csv"

awk -f "$(dirname "$0")/median.awk" -f /dev/stdin "$results" <<'EOF'
{
    key = $1 " " $2; n[key]++
    cpu[key] = cpu[key] " " ($3 + $4); clock[key] = clock[key] " " $5
    mb[key] = mb[key] " " int($6 / 1024)
}
END {
    printf "%-16s %-24s %-24s %-20s\n", "", "processor s", "clock s", "peak MB"
    split("write turn leave-out", modes, " ")
    split("spread pile line", shapes, " ")
    for (m = 1; m <= 3; ++m) for (s = 1; s <= 3; ++s) {
        key = shapes[s] " " modes[m]
        printf "%-16s %-24s %-24s %-20s\n", key, median_range(cpu[key], n[key]),
               median_range(clock[key], n[key]), median_range(mb[key], n[key])
    }
}
EOF
