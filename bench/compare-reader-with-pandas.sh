#!/usr/bin/env bash
# Reads the same million-point file with Alturo's reader and with pandas.read_csv, each in its
# own process, and prints both sets of figures and the ratios from this one run.
#   bench/compare-reader-with-pandas.sh BUILD_DIR [POINTS]
# BUILD_DIR is a Release build with the benchmarks (the default); the file is made once under
# ${TMPDIR:-/tmp}.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [POINTS]}
points=${2:-1000000}
file="${TMPDIR:-/tmp}/alturo-bench-${points}.csv"

[ -s "$file" ] || "$build/bench/alturo-make-points" "$file" "$points"
cat "$file" > /dev/null # both readers start from the page cache

alturo=$("$build/bench/alturo-bench-reader" "$file" pnezd --status)
pandas=$(/usr/bin/python3 "$(dirname "$0")/read_pandas.py" "$file")

figure() { awk -v k="$2" '$1 == k { print $2 }' <<<"$1"; }
echo "file                $file ($(du -m "$file" | cut -f1) MB, $points points)"
printf '%-18s %12s %12s\n' "" "alturo" "pandas"
for key in points seconds cpu_seconds points_per_second peak_mb; do
    printf '%-18s %12s %12s\n' "$key" "$(figure "$alturo" $key)" "$(figure "$pandas" $key)"
done
printf '%-18s %12s\n' "bytes_only_seconds" "$(figure "$alturo" bytes_only_seconds)"
awk -v a="$(figure "$alturo" seconds)" -v p="$(figure "$pandas" seconds)" \
    -v ac="$(figure "$alturo" cpu_seconds)" -v pc="$(figure "$pandas" cpu_seconds)" \
    -v am="$(figure "$alturo" peak_mb)" -v pm="$(figure "$pandas" peak_mb)" 'BEGIN {
        printf "speed ratio        %.1f x faster than pandas (elapsed)\n", p / a
        printf "cpu ratio          %.1f x less processor time than pandas\n", pc / ac
        printf "memory ratio       %.2f of pandas peak\n", am / pm
    }'
