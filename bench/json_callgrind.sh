#!/usr/bin/env bash
# Instruction counts of the JSON reader under callgrind, per parse + free of each input
# (TIMES of them, collected inside json_profile's OursOnce or RapidOnce only): ours
# whole, the C library's allocator within it (malloc, calloc, realloc, free), ours
# without the allocator, and RapidJSON's whole parse + free (its own pool allocator
# included); then each of ours over RapidJSON's.
#
#   bench/json_callgrind.sh [BUILD_DIR] [TIMES]     BUILD_DIR defaults to build/bench
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build/bench}"
times="${2:-3}"
cmake --build "$build" --target json_profile >/dev/null
data="$root/../shared/bench-data"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The whole of what was collected, and the allocator's share of it.
collected() {
    local report
    report="$(callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null)"
    echo "$report" | awk '
        function ir(field) { gsub(",", "", field); return field + 0 }
        /PROGRAM TOTALS/ { total = ir($1) }
        / \?\?\?:(malloc|calloc|realloc|free) / { allocator += ir($1) }
        END { print total, allocator + 0 }'
}
printf '%-18s %12s %12s %12s %12s %10s %10s\n' input ours allocator "ours-alloc" rapid \
    "ours/rapid" "-alloc/rapid"
for file in "$data/twitter.json" "$data/citm_catalog.json" "$data/canada.json" \
    "$root/extensions/quillmoth/Quillmoth.json"; do
    valgrind --tool=callgrind --toggle-collect='*OursOnce*' --callgrind-out-file="$out/ours" \
        "$build/bin/json_profile" "$times" "$file" >/dev/null 2>&1
    valgrind --tool=callgrind --toggle-collect='*RapidOnce*' --callgrind-out-file="$out/rapid" \
        "$build/bin/json_profile" --rapid "$times" "$file" >/dev/null 2>&1
    read -r ours allocator <<<"$(collected "$out/ours")"
    read -r rapid _ <<<"$(collected "$out/rapid")"
    awk -v f="$(basename "$file")" -v o="$ours" -v a="$allocator" -v r="$rapid" -v n="$times" \
        'BEGIN { printf "%-18s %12d %12d %12d %12d %9.2fx %9.2fx\n", f, o / n, a / n,
                 (o - a) / n, r / n, o / r, (o - a) / r }'
done
