#!/usr/bin/env bash
# A work file whose write fails (the file-size limit of the process, as on
# a full disk): the failure is reported in the listing and nothing else is
# written after the end-of-job lines; no file appears in the job's folder;
# the scratch directory goes; an attached session goes on to its next pass.
# Usage: work_file_fault_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" work-file-fault

# The job's folder, the scratch base and the outputs are apart, so that
# anything the session writes where it should not is seen.
mkdir "$work/job" "$work/scratch" "$work/out"
# 20,000 cases of two values: a work file of 320 KB, past the limit.
cat > "$work/job/big.zvs" <<'JOB'
INPUT PROGRAM.
LOOP #I = 1 TO 20000.
COMPUTE X = #I.
COMPUTE Y = #I * 2.
END CASE.
END LOOP.
END FILE.
END INPUT PROGRAM.
EXECUTE.
DISPLAY.
JOB
# Attached, a small pass comes after the one that fails.
{
  cat "$work/job/big.zvs"
  echo "DATA LIST FREE / A."
  echo "BEGIN DATA."
  echo "1 2 3"
  echo "END DATA."
  echo "COMPUTE B = A * 2."
  echo "DUMP."
} > "$work/job/attached.zvs"

# Runs zevo with ARGS in the job's folder under a 100 KB file-size limit
# (SIGXFSZ ignored, so a write past it fails instead of killing zevo).
run_limited() {
  (cd "$work/job" && trap '' XFSZ && ulimit -f 100 &&
    ZEVOTMP="$work/scratch" "$zevo" "$@" > "$work/out/listing" 2> "$work/out/errors")
}

check_folders() {
  local files
  files="$(cd "$work/job" && ls -A | grep -v -x -e big.zvs -e attached.zvs)"
  [ -z "$files" ] || fail "$1: files left in the job's folder: $files"
  [ -z "$(ls -A "$work/scratch")" ] || fail "$1: scratch left behind: $(ls -A "$work/scratch")"
}

run_limited big.zvs
check_folders "batch"
grep -q '^>Error # 1209' "$work/out/listing" || fail "batch: the failed write is not in the listing"
last="$(grep -v '^ *$' "$work/out/listing" | tail -n 1)"
[ "$last" = "       End of job." ] || fail "batch: the listing goes on after the end of the job: $last"
if grep -q 'cannot recover' "$work/out/listing" "$work/out/errors"; then
  fail "batch: a catastrophic error was reported"
fi

run_limited < "$work/job/attached.zvs"
check_folders "attached"
grep -q '^>Error # 1209' "$work/out/listing" "$work/out/errors" || fail "attached: the failed write is not reported"
grep -q 'total cases dumped -    3' "$work/out/listing" || fail "attached: the next pass did not run"
if grep -q 'cannot recover' "$work/out/listing" "$work/out/errors"; then
  fail "attached: a catastrophic error was reported"
fi

console_test_end "all checks passed"
