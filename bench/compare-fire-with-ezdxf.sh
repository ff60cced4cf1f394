#!/usr/bin/env bash
# Builds the same drawing of POINTS points with the costliest settings twice, each in its own
# process: through Alturo's writer into the built-in drawing server (saved as DXF), and with
# ezdxf. Prints both sets of figures and the ratios from this one run.
#   bench/compare-fire-with-ezdxf.sh BUILD_DIR [POINTS]
# BUILD_DIR is a Release build with the benchmarks; the drawings go under ${TMPDIR:-/tmp}.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [POINTS]}
points=${2:-100000}
dir="${TMPDIR:-/tmp}"

alturo=$("$build/bench/alturo-bench-fire" "$points" "$dir/alturo-fire-$points.dxf")
ezdxf=$(/usr/bin/python3 "$(dirname "$0")/fire_ezdxf.py" "$points" "$dir/ezdxf-fire-$points.dxf")

figure() { awk -v k="$2" '$1 == k { print $2 }' <<<"$1"; }
printf '%-14s %12s %12s\n' "" "alturo" "ezdxf"
for key in points entities seconds cpu_seconds peak_mb dxf_mb; do
    printf '%-14s %12s %12s\n' "$key" "$(figure "$alturo" $key)" "$(figure "$ezdxf" $key)"
done
printf '%-14s %12s\n' "fire_seconds" "$(figure "$alturo" fire_seconds)"
printf '%-14s %12s\n' "save_seconds" "$(figure "$alturo" save_seconds)"
# The processor time is the fair figure on a shared machine; the wall clock is shown beside it.
awk -v a="$(figure "$alturo" seconds)" -v e="$(figure "$ezdxf" seconds)" \
    -v ac="$(figure "$alturo" cpu_seconds)" -v ec="$(figure "$ezdxf" cpu_seconds)" \
    -v am="$(figure "$alturo" peak_mb)" -v em="$(figure "$ezdxf" peak_mb)" \
    'BEGIN { printf "speed ratio    %.1f x faster than ezdxf (processor time; %.1f x by the clock)\nmemory ratio   %.2f of ezdxf peak\n", ec / ac, e / a, am / em }'
