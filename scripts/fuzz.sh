#!/bin/sh
# Builds the libFuzzer targets (clang, ASan + UBSan), the client's and the server's, and runs each
# for SECONDS_PER_TARGET (default 10) on a copy of its seed corpus in build/fuzz. FUZZ_RUNS=n runs
# each for n inputs instead. The targets run side by side,
# up to FUZZ_PARALLEL at a time (default: the number of cores). Exits non-zero on any
# crash, hang or sanitizer report and prints the input that reproduces it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-10}
parallel=${FUZZ_PARALLEL:-$(nproc 2>/dev/null || echo 2)}

sh scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

bin=build/fuzz/fuzz
runs=build/fuzz/runs

dictionary_for() {
    case "$1" in
    fuzz_login | fuzz_password_change | fuzz_credit_pending | fuzz_receive_credit) echo fuzz/dict/account.dict ;;
    fuzz_form_fields) echo fuzz/dict/numbers.dict ;;
    fuzz_feed_framing | fuzz_*_feed) echo fuzz/dict/feed.dict ;;
    fuzz_server_*) echo fuzz/dict/server.dict ;;
    *) echo fuzz/dict/game.dict ;;
    esac
}

run_target() {
    target=$1
    work="$runs/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    # The seeds stay untouched: libFuzzer only ever writes into the copy.
    if [ -n "${FUZZ_RUNS:-}" ]; then budget="-runs=$FUZZ_RUNS"; else budget="-max_total_time=$seconds"; fi
    "$bin/$target" "$work/corpus" "$budget" -max_len=65536 -rss_limit_mb=2048 -timeout=5 \
        -print_final_stats=1 -dict="$(dictionary_for "$target")" -artifact_prefix="$work/" \
        >"$work/log" 2>&1 && status=0 || status=$?
    echo "$status" >"$work/status"
}

targets=$(cd fuzz/corpus && ls)
for target in $targets; do
    [ -x "$bin/$target" ] || { echo "missing fuzz target $bin/$target" >&2; exit 1; }
done

echo "fuzzing $(echo "$targets" | wc -w) targets for ${FUZZ_RUNS:+$FUZZ_RUNS inputs}${FUZZ_RUNS:-${seconds}s} each, $parallel at a time"
running=0
for target in $targets; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait
        running=0
    fi
done
wait

failed=0
for target in $targets; do
    log="$runs/$target/log"
    status=$(cat "$runs/$target/status" 2>/dev/null || echo 1)
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        printf '%-24s ok      %s executions\n' "$target" "${executions:-?}"
    else
        failed=1
        printf '%-24s FAILED  %s executions (exit %s), log %s\n' "$target" "${executions:-?}" "$status" "$log"
        sed -n "s|.*Test unit written to \\(.*\\)\$|    reproducer: \\1 (replay: $bin/$target \\1)|p" "$log"
        grep -m 3 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|reader broke its promise)' "$log" | sed 's/^/    /' || true
    fi
done
exit "$failed"
