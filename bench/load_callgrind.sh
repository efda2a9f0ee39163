#!/usr/bin/env bash
# Where the editor's load of the module goes, in instructions under callgrind: one
# load_bench --once (Initialize to Free, editor mode, embedded definition, update check
# off), inclusive counts of Initialize and its main steps, then the module's own
# instructions from Initialize to Free: everything collected inside the two exports,
# less the calls the module makes into the stand-in host (its image surfaces and PNG
# decoding, Mmfs2_*) and into the simulated OS (Os::*), which the real DLL leaves to
# the host and to Windows. The C library's allocator stays in: the DLL carries its own.
#
#   bench/load_callgrind.sh [BUILD_DIR]     BUILD_DIR defaults to build/bench
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build/bench}"
cmake --build "$build" --target load_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bin/load_bench" --once \
    >/dev/null 2>&1
valgrind --tool=callgrind --toggle-collect=Initialize --toggle-collect=Free \
    --callgrind-out-file="$out/exports" "$build/bin/load_bench" --once >/dev/null 2>&1
report="$(callgrind_annotate --inclusive=yes --threshold=100 "$out/cg" 2>/dev/null)"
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
# Calls from the module's code into the host's or the OS's: the edges of the call tree
# whose caller is neither and whose callee is one of them.
callgrind_annotate --tree=calling --inclusive=yes --threshold=100 "$out/exports" 2>/dev/null |
    awk '
    function outside(name) { return name ~ /(^|[ :])(Mmfs2_|SimSurfaces::|stbi|Os::|Sim::)/ }
    function host(name) { return name ~ /(Mmfs2_|SimSurfaces::|stbi)/ }
    function ir(field) { gsub(",", "", field); return field + 0 }
    /PROGRAM TOTALS/ { all = ir($1) }
    /^ *[0-9,]+ \([ 0-9.]+%\)  \*  / { caller = $0; next }
    /^ *[0-9,]+ \([ 0-9.]+%\)  >   / {
        if (outside(caller)) next
        callee = $0
        sub(/^.*>   /, "", callee)
        if (host(callee)) hostIr += ir($1)
        else if (outside(callee)) osIr += ir($1)
    }
    END {
        printf "\nInitialize to Free (inside the two exports)   %12d\n", all
        printf "  the stand-in host (Mmfs2_*, PNG decoding)   %12d\n", hostIr
        printf "  the simulated OS (Os::*)                    %12d\n", osIr
        printf "  the module'"'"'s own                            %12d\n", all - hostIr - osIr
    }'
