#!/usr/bin/env bash
# Builds the JSON reader's fuzzer (preset fuzz) and runs it for SECONDS (default 60) on
# a copy of the seed corpus, then the update check's parser fuzzer for
# UPDATE_FUZZ_SECONDS (default 45). Prints the number of executions; exits non-zero on any
# finding (crash, sanitizer report, leak, time-out or memory limit).
#
#   tests/fuzz/run_fuzz.sh [SECONDS]      FUZZ_BUILD_DIR overrides build/fuzz
#
# Then the property upgrade's fuzzer, for UPGRADE_FUZZ_SECONDS (default 45), and the
# property sheet's, for SHEET_FUZZ_SECONDS (default 45).
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="${FUZZ_BUILD_DIR:-build/fuzz}"

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target json_fuzz

work="$build/json_fuzz_run"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp tests/fixtures/json/* "$work/corpus/"

set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/bin/json_fuzz" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
    -max_len=65536 -dict=tests/fuzz/json.dict -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?
set -e

executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
echo "json_fuzz: ${executions:-unknown} executions in ${seconds} s (log: $work/log)"
findings="$(ls -A "$work/artifacts")"
if [ "$status" != 0 ] || [ -n "$findings" ]; then
    tail -n 60 "$work/log" >&2
    echo "json_fuzz: FINDING (exit $status): ${findings:-see the log}" >&2
    exit 1
fi
echo "json_fuzz: no findings"

# The update check's parse and classify steps on random server answers, for
# UPDATE_FUZZ_SECONDS (default 45).
update_seconds="${UPDATE_FUZZ_SECONDS:-45}"
cmake --build "$build" --target update_fuzz
work="$build/update_fuzz_run"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp tests/fixtures/update-answers/* "$work/corpus/"

set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/bin/update_fuzz" \
    -max_total_time="$update_seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
    -max_len=8192 -dict=tests/fuzz/update.dict -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?
set -e

executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
echo "update_fuzz: ${executions:-unknown} executions in ${update_seconds} s (log: $work/log)"
findings="$(ls -A "$work/artifacts")"
if [ "$status" != 0 ] || [ -n "$findings" ]; then
    tail -n 60 "$work/log" >&2
    echo "update_fuzz: FINDING (exit $status): ${findings:-see the log}" >&2
    exit 1
fi
echo "update_fuzz: no findings"

# The property upgrade's fuzzer, for UPGRADE_FUZZ_SECONDS (default 45), from an empty
# corpus: the harness builds its inputs' definitions and old blocks itself.
upgrade_seconds="${UPGRADE_FUZZ_SECONDS:-45}"
cmake --build "$build" --target upgrade_fuzz
work="$build/upgrade_fuzz_run"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/bin/upgrade_fuzz" \
    -max_total_time="$upgrade_seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
    -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?
set -e
executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
echo "upgrade_fuzz: ${executions:-unknown} executions in ${upgrade_seconds} s (log: $work/log)"
findings="$(ls -A "$work/artifacts")"
if [ "$status" != 0 ] || [ -n "$findings" ]; then
    tail -n 60 "$work/log" >&2
    echo "upgrade_fuzz: FINDING (exit $status): ${findings:-see the log}" >&2
    exit 1
fi
echo "upgrade_fuzz: no findings"

# The property-sheet exports' fuzzer, for SHEET_FUZZ_SECONDS (default 45), from an empty
# corpus: the harness damages a new object's EDITDATA itself.
sheet_seconds="${SHEET_FUZZ_SECONDS:-45}"
cmake --build "$build" --target sheet_fuzz
work="$build/sheet_fuzz_run"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
set +e
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/bin/sheet_fuzz" \
    -max_total_time="$sheet_seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
    -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
status=$?
set -e
executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
echo "sheet_fuzz: ${executions:-unknown} executions in ${sheet_seconds} s (log: $work/log)"
findings="$(ls -A "$work/artifacts")"
if [ "$status" != 0 ] || [ -n "$findings" ]; then
    tail -n 60 "$work/log" >&2
    echo "sheet_fuzz: FINDING (exit $status): ${findings:-see the log}" >&2
    exit 1
fi
echo "sheet_fuzz: no findings"
