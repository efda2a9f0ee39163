#!/usr/bin/env bash
# Instruction counts of the JSON reader under callgrind: for each input, ParseJSON and
# FreeJSON (inclusive, allocator included) over TIMES parses, per parse.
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
printf '%-18s %14s %14s %14s\n' input parse/1 free/1 total/1
for file in "$data/twitter.json" "$data/citm_catalog.json" "$data/canada.json" \
    "$root/extensions/quillmoth/Quillmoth.json"; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
        "$build/bin/json_profile" "$times" "$file" >/dev/null 2>&1
    report="$(callgrind_annotate --inclusive=yes "$out/cg" 2>/dev/null)"
    parse="$(echo "$report" | grep -m1 'Kestrune::ParseJSON(' | awk '{gsub(",","",$1); print $1}')"
    free="$(echo "$report" | grep -m1 'Kestrune::FreeJSON(' | awk '{gsub(",","",$1); print $1}')"
    printf '%-18s %14d %14d %14d\n' "$(basename "$file")" $((parse / times)) $((free / times)) \
        $(((parse + free) / times))
done
rm -rf "$out"
