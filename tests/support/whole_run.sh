#!/usr/bin/env bash
# whole_run.sh LIMIT PROGRAM [ARGUMENTS...]
#
# Runs a GoogleTest program's tests once, all in one process, in a shuffled order, so that state one
# test leaves behind meets the next (CTest's per-test entries give every test a process of its own
# and never see it). The order's seed is NORVANE_WHOLE_SEED (1 to 99999) when set, else a fresh
# one; it is printed first, and a failure repeats it with the way to run the same order again.
# LIMIT is the run's time limit in seconds (below CTest's, so that a hang is still reported here,
# naming the test that never ended).
set -u
limit=$1
program=$2
shift 2
name=$(basename "$program")

seed=${NORVANE_WHOLE_SEED:-}
if [ -z "$seed" ]; then
    seed=$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))
elif ! [[ "$seed" =~ ^[0-9]+$ ]] || [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
    echo "[whole] NORVANE_WHOLE_SEED must be a number from 1 to 99999, not \"$seed\"" >&2
    exit 2
fi
# The build folder: the program's nearest folder up with a CMakeCache.txt, so that the line that
# repeats the order works from any folder.
build=$(cd "$(dirname "$program")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do
    build=$(dirname "$build")
done
again="NORVANE_WHOLE_SEED=$seed ctest --test-dir '$build' -R '^$name\\.whole\$' --output-on-failure"
echo "[whole] $name: every test in one process, shuffled with seed $seed"

log=$(mktemp "${TMPDIR:-/tmp}/norvane-whole-XXXXXX")
trap 'rm -f "$log"' EXIT
# The program's own group: a hang ends with everything it started.
timeout --kill-after=10 "$limit" "$program" --gtest_shuffle --gtest_random_seed="$seed" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0

# The tests that failed, or else the one that started and never ended (a crash or a hang).
failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).* ms)$/\1/p' "$log" | sort -u | tr '\n' ' ')
unfinished=$(awk '
    /^\[ RUN      \] / { current = $4 }
    /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / { n = $4; sub(/,$/, "", n); if (n == current) current = "" }
    END { print current }' "$log")
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    how="hung past ${limit} s"
elif [ "$status" -gt 128 ]; then
    how="ended by signal $((status - 128))"
else
    how="ended with status $status"
fi
echo
if [ -n "$unfinished" ]; then
    echo "[whole] $name $how in $unfinished (seed $seed)"
fi
if [ -n "$failed" ]; then
    echo "[whole] $name: failed with seed $seed: $failed"
elif [ -z "$unfinished" ]; then
    echo "[whole] $name $how (seed $seed)"
fi
echo "[whole] the same order again: $again"
exit 1
