#!/usr/bin/env bash
# Builds the fuzz harnesses (preset fuzz) and runs each for a bounded time on a copy of
# its seed corpus. Prints each harness's number of executions; exits non-zero when any
# harness has a finding (crash, sanitizer report, leak, time-out or memory limit).
#
#   tests/fuzz/run_fuzz.sh [SECONDS]      FUZZ_BUILD_DIR overrides build/fuzz
#
# Times: the JSON reader SECONDS (default 60); the update answer's parse and classify
# UPDATE_FUZZ_SECONDS, the property upgrade UPGRADE_FUZZ_SECONDS, the property sheet on
# damaged EDITDATA SHEET_FUZZ_SECONDS (each default 45), the saved-property reads on
# damaged EDITDATA SAVED_FUZZ_SECONDS (default 30).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="${FUZZ_BUILD_DIR:-build/fuzz}"

# name  seconds  max_len  seed folder (or -)  dictionary (or -)
HARNESSES=(
    "json_fuzz    ${1:-60}                    65536 tests/fixtures/json           tests/fuzz/json.dict"
    "update_fuzz  ${UPDATE_FUZZ_SECONDS:-45}  8192  tests/fixtures/update-answers tests/fuzz/update.dict"
    "upgrade_fuzz ${UPGRADE_FUZZ_SECONDS:-45} 4096  -                             -"
    "sheet_fuzz   ${SHEET_FUZZ_SECONDS:-45}   4096  -                             -"
    "saved_fuzz   ${SAVED_FUZZ_SECONDS:-30}   4096  -                             -"
)

cmake --preset fuzz -B "$build" >/dev/null
targets=()
for h in "${HARNESSES[@]}"; do
    read -r name _ <<<"$h"
    targets+=("$name")
done
cmake --build "$build" --target "${targets[@]}"

# Runs one harness; answers non-zero on a finding.
run_harness() {
    local name="$1" seconds="$2" max_len="$3" seeds="$4" dict="$5"
    local work="$build/${name}_run"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    [ "$seeds" != - ] && cp "$seeds"/* "$work/corpus/"
    local extra=()
    [ "$dict" != - ] && extra+=(-dict="$dict")

    local status=0
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/bin/$name" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
        -max_len="$max_len" "${extra[@]}" -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?

    local executions findings
    executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
    echo "$name: ${executions:-unknown} executions in ${seconds} s (log: $work/log)"
    findings="$(ls -A "$work/artifacts")"
    if [ "$status" != 0 ] || [ -n "$findings" ]; then
        tail -n 60 "$work/log" >&2
        echo "$name: FINDING (exit $status): ${findings:-see the log}" >&2
        return 1
    fi
    echo "$name: no findings"
}

failed=()
for h in "${HARNESSES[@]}"; do
    # shellcheck disable=SC2086 # the fields are words by design
    run_harness $h || failed+=("${h%% *}")
done
if [ "${#failed[@]}" != 0 ]; then
    echo "fuzzers with findings: ${failed[*]}" >&2
    exit 1
fi
