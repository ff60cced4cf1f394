#!/usr/bin/env bash
# The main window against alturo-batch on the same files and settings (the untouched panel, the
# P,N,E,Z,D layout): a dense survey (SURVEY points of a random-walk traverse, every label meeting
# about ten others) and POINTS points of a hillside. For each file, RUNS times, the window's and
# alturo-batch's runs taken in turn so that the machine's load falls on both alike:
#   - firing with "Write all" and with "Turn to fit": the window from the start of the command to
#     "Done: ..." with the drawing window open, against alturo-batch -o (the whole process: read,
#     write, save);
#   - opening: the window until the file is ready (grid, elevation range, bands and band rows),
#     against alturo-batch --info (the whole process);
#   - Stop pressed a second into a run of the larger file, and the time until the run has ended.
# Prints the median and range of each, by the clock and by processor time, the longest time the
# window stood still (after Stop, for Stop), and the ratios of the medians.
#   bench/compare-window-with-batch.sh BUILD_DIR [RUNS] [SURVEY] [POINTS]
# BUILD_DIR is a Release build with the GUI; files go under ${TMPDIR:-/tmp}. With BEFORE set to
# another build's alturo-bench-window, each window run is also made with it, in turn ("before").
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [RUNS] [SURVEY] [POINTS]}
runs=${2:-5}
survey=${3:-200000}
points=${4:-1000000}
dir="${TMPDIR:-/tmp}/alturo-window-bench"
mkdir -p "$dir"
files=("survey-$survey" "hillside-$points")
[ -s "$dir/survey-$survey.csv" ] ||
    "$build/bench/alturo-make-points" "$dir/survey-$survey.csv" "$survey" 0 survey
[ -s "$dir/hillside-$points.csv" ] ||
    "$build/bench/alturo-make-points" "$dir/hillside-$points.csv" "$points" 0 hillside
export QT_QPA_PLATFORM=offscreen

sides=(window)
[ -z "${BEFORE:-}" ] || sides+=(before)
bench_of() { if [ "$1" = before ]; then echo "$BEFORE"; else echo "$build/bench/alturo-bench-window"; fi; }
batch=("$build/src/batch/alturo-batch" --layout pnezd)
value() { awk -v key="$1" '$1 == key { print $2 }'; }
# The clock and processor seconds of a whole process.
times() { /usr/bin/time -f '%e %U %S' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ print $1, $2 + $3 }'; }

# One line a run: FILE TASK SIDE SECONDS PROCESSOR_SECONDS [STALL_MS]
results="$dir/results.txt"
: >"$results"
for ((run = 0; run < runs; ++run)); do
    for file in "${files[@]}"; do
        csv="$dir/$file.csv"
        for mode in write turn; do
            for side in "${sides[@]}"; do
                out=$("$(bench_of "$side")" fire "$csv" "$mode")
                echo "$file fire-$mode $side $(value fire_seconds <<<"$out") $(value fire_cpu_seconds <<<"$out") $(value fire_longest_stall_ms <<<"$out")" >>"$results"
            done
            echo "$file fire-$mode batch $(times "${batch[@]}" "$csv" --overlaps "$mode" --quiet -o "$dir/out.dxf")" >>"$results"
        done
        for side in "${sides[@]}"; do
            out=$("$(bench_of "$side")" open "$csv")
            echo "$file open $side $(value open_seconds <<<"$out") $(value open_cpu_seconds <<<"$out") $(value open_longest_stall_ms <<<"$out")" >>"$results"
        done
        echo "$file open batch $(times "${batch[@]}" "$csv" --info)" >>"$results"
    done
    for mode in write turn; do
        for side in "${sides[@]}"; do
            # A run that ends before Stop is pressed has nothing to report. The stall is the
            # window's longest after Stop.
            out=$("$(bench_of "$side")" stop "$dir/hillside-$points.csv" "$mode")
            stop=$(awk '$1 == "stop_to_end_ms" { print $2 / 1000 }' <<<"$out")
            [ -z "$stop" ] ||
                echo "hillside-$points stop-$mode $side $stop 0 $(value stop_longest_stall_ms <<<"$out")" >>"$results"
        done
    done
done
rm -f "$dir/out.dxf"

awk -f "$(dirname "$0")/median.awk" -f /dev/stdin "$results" <<'EOF'
{
    key = $1 " " $2 " " $3; if (!(key in n)) order[++keys] = key; n[key]++
    s[key] = s[key] " " $4
    cpu[key] = cpu[key] " " $5
    if (NF > 5) stall[key] = stall[key] " " $6
}
END {
    printf "%-36s %-22s %-22s %-22s\n", "", "seconds, median (range)", "processor s",
           "longest stall ms"
    for (k = 1; k <= keys; ++k) {
        key = order[k]
        st = (key in stall) ? median_range(stall[key], n[key]) : ""
        printf "%-36s %-22s %-22s %s\n", key, median_range(s[key], n[key]),
               median_range(cpu[key], n[key]), st
    }
    print ""
    for (k = 1; k <= keys; ++k) {
        key = order[k]
        if (key !~ / (window|before)$/) continue
        other = key; sub(/ (window|before)$/, " batch", other)
        if (other in s)
            printf "%-36s / batch %.2f by the clock, %.2f by processor time\n",
                   key, median(s[key], n[key]) / median(s[other], n[other]),
                   median(cpu[key], n[key]) / median(cpu[other], n[other])
    }
}
EOF
