#!/usr/bin/env bash
# Instructions per call of each dispatch path and of its floor entry under callgrind,
# the benchmark's loop included: dispatch_bench --loops N runs N calls of each in a
# function of its own (Loop_<path>_table, Loop_<path>_floor); inclusive count / N.
#
#   bench/dispatch_callgrind.sh [BUILD_DIR] [N]     BUILD_DIR defaults to build/bench
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build/bench}"
calls="${2:-100000}"
cmake --build "$build" --target dispatch_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bin/dispatch_bench" \
    --loops "$calls" >/dev/null 2>&1
report="$(callgrind_annotate --inclusive=yes --threshold=100 "$out/cg" 2>/dev/null)"
count() {
    echo "$report" | grep -m1 -F "$1(int)" | awk '{gsub(",","",$1); print $1}' || true
}
printf '%-12s %12s %12s %12s\n' path table/call floor/call table/floor
for path in integer text direct time read condition; do
    table="$(count "Loop_${path}_table")"
    floor="$(count "Loop_${path}_floor")"
    awk -v p="$path" -v t="${table:-0}" -v f="${floor:-0}" -v n="$calls" \
        'BEGIN { printf "%-12s %12.1f %12.1f %11.2fx\n", p, t / n, f / n, f ? t / f : 0 }'
done
