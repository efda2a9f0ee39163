#!/usr/bin/env bash
# Where the editor's load of the module goes, in instructions under callgrind: one
# load_bench --once (Initialize to Free, editor mode, embedded definition, update check
# off), inclusive counts of Initialize and its main parts.
#
#   bench/load_callgrind.sh [BUILD_DIR]     BUILD_DIR defaults to build/bench
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build/bench}"
cmake --build "$build" --target load_bench >/dev/null
out="$(mktemp -d)"
valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bin/load_bench" --once \
    >/dev/null 2>&1
report="$(callgrind_annotate --inclusive=yes --threshold=100 "$out/cg" 2>/dev/null)"
rm -rf "$out"
count() {
    echo "$report" | grep -m1 -F "$1" | awk '{gsub(",","",$1); print $1}' || true
}
total="$(count ':Initialize [')"
printf '%-46s %12s %7s\n' part instructions share
for entry in "Initialize|:Initialize [" \
    "  the definition's parse|Kestrune::ParseJSON(" \
    "  Tarn::SDK construction|Tarn::SDK::SDK(" \
    "    editor menus|Kestrune::BuildEditorMenus(" \
    "    A/C/E records|Kestrune::(anonymous namespace)::AddInfo(" \
    "    icon (PNG decode, surfaces)|Kestrune::BuildExtensionIcon(" \
    "  language lookups (CurrentLanguage)|Kestrune::CurrentLanguage()" \
    "Free|:Free ["; do
    name="${entry%%|*}"
    n="$(count "${entry#*|}")"
    n="${n:-0}"
    awk -v name="$name" -v n="$n" -v t="$total" \
        'BEGIN { printf "%-46s %12d %6.1f%%\n", name, n, 100 * n / t }'
done
