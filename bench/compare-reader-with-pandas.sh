#!/usr/bin/env bash
# Reads the same million-point file with Alturo's reader and with pandas.read_csv, each in its
# own process, and prints both sets of figures and their ratios. On a shared machine one run
# says little, so both read it RUNS times in turn and the best figure of each counts.
#   bench/compare-reader-with-pandas.sh BUILD_DIR [POINTS] [RUNS] [THREADS]
# BUILD_DIR is a Release build with the benchmarks (the default); the file is made once under
# ${TMPDIR:-/tmp}. THREADS caps the parts the reader reads side by side (default: one a
# processor).
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [POINTS] [RUNS] [THREADS]}
points=${2:-1000000}
runs=${3:-5}
threads=${4:+--threads $4}
file="${TMPDIR:-/tmp}/alturo-bench-${points}.csv"

[ -s "$file" ] || "$build/bench/alturo-make-points" "$file" "$points"
cat "$file" > /dev/null # both readers start from the page cache

alturo="" pandas=""
for ((run = 1; run <= runs; run++)); do
    alturo+=$("$build/bench/alturo-bench-reader" "$file" pnezd --status $threads)$'\n'
    pandas+=$(/usr/bin/python3 "$(dirname "$0")/read_pandas.py" "$file")$'\n'
done

# The lowest value of a figure over the runs (the highest for points per second).
best() { awk -v k="$2" '$1 == k { v = $2 + 0; if (n++ == 0 || (k == "points_per_second" ? v > b : v < b)) b = v }
                        END { print b }' <<<"$1"; }
echo "file                $file ($(du -m "$file" | cut -f1) MB, $points points), best of $runs runs"
printf '%-18s %12s %12s\n' "" "alturo" "pandas"
for key in points seconds cpu_seconds points_per_second peak_mb; do
    printf '%-18s %12s %12s\n' "$key" "$(best "$alturo" $key)" "$(best "$pandas" $key)"
done
printf '%-18s %12s\n' "bytes_only_seconds" "$(best "$alturo" bytes_only_seconds)"
awk -v a="$(best "$alturo" seconds)" -v p="$(best "$pandas" seconds)" \
    -v ac="$(best "$alturo" cpu_seconds)" -v pc="$(best "$pandas" cpu_seconds)" \
    -v am="$(best "$alturo" peak_mb)" -v pm="$(best "$pandas" peak_mb)" 'BEGIN {
        printf "speed ratio        %.1f x faster than pandas (elapsed)\n", p / a
        printf "cpu ratio          %.1f x less processor time than pandas\n", pc / ac
        printf "memory ratio       %.2f of pandas peak\n", am / pm
    }'
