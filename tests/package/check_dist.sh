#!/usr/bin/env bash
# A dist/ of release packages, checked before it counts as made: each module's PE tables
# (only the host's numbered mmfs2.dll functions imported), the bytes (sums, archives, no
# test setting of another preset) and validate on each module as it ships, under Wine.
#
#   check_dist.sh DIST BUILD PRESETS MMFS2 EXPORTS_HEADER WINE_RUN MFXHOST_EXE
#
# BUILD is the windows-release build that made DIST (its dist-manifest.cmake; the validate
# logs go there), PRESETS the CMakePresets.json whose test settings must not ship.
set -uo pipefail
if [ "$#" != 7 ]; then
    sed -n 's/^#   //p' "$0" >&2
    exit 2
fi
dist="$(cd "$1" && pwd)" build="$2" presets="$3" mmfs2="$4" exports="$5" wine="$6" mfxhost="$7"
here="$(dirname "${BASH_SOURCE[0]}")"

cmake -DMANIFEST="$build/dist-manifest.cmake" -DDIST="$dist" \
    -DOBJDUMP=i686-w64-mingw32-objdump -DMMFS2="$mmfs2" -DEXPORTS_HEADER="$exports" \
    -P "$here/check_dist_modules.cmake" || exit 1
python3 "$here/check_package.py" "$dist" "$presets" windows-release || exit 1
failed=0
for module in "$dist"/Extensions/Unicode/*.mfx; do
    log="$build/validate-$(basename "$module" .mfx).log"
    if "$wine" "$mfxhost" validate --module "Z:$module" >"$log" 2>&1; then
        grep -E "no host-function ordinals|checks, " "$log" | sed 's/^/  /'
    else
        echo "*** validate failed on $module (its lines: $log):" >&2
        grep -E "^FAIL|checks, " "$log" >&2 || tail -n 20 "$log" >&2
        failed=1
    fi
done
exit "$failed"
