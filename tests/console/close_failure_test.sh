#!/usr/bin/env bash
# A file whose close fails as the session ends: a scratch file goes with the
# session, so the job ends well (status 0, nothing on standard error, the
# scratch directory gone); the listing's own file is the user's, so the
# session fails, and the console says why. Every close of the matching
# files fails (close_fault.c, preloaded).
# Usage: close_failure_test.sh ZEVO CLOSE_FAULT_LIBRARY
set -u
source "$(dirname "$0")/console_test_lib.sh"
fault="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
[ -f "$fault" ] || { echo "no library $fault"; exit 1; }
console_test_start "$1" close-failure

# A sanitizer build needs its runtime first among the preloaded libraries.
runtime="$(ldd "$zevo" | awk '/libasan/ { print $3 }')"
preload="${runtime:+$runtime }$fault"

mkdir scratch
printf 'DATA LIST / X 1.\nBEGIN DATA.\n1\n2\nEND DATA.\nCOMPUTE Y = X.\nEXECUTE.\nDUMP.\n' > job.zvs

ZEVO_FAIL_CLOSE=/zevob LD_PRELOAD="$preload" ZEVOTMP="$work/scratch" "$zevo" job.zvs > job.out 2> job.err
status=$?
[ "$status" = 0 ] || fail "scratch files: status $status, expected 0 ($(cat job.err))"
[ -s job.err ] && fail "scratch files: standard error holds: $(cat job.err)"
grep -q "End of job" job.out || fail "scratch files: the listing has no end-of-job lines"
[ -n "$(ls -A scratch)" ] && fail "scratch files: left behind: $(ls -A scratch)"

ZEVO_FAIL_CLOSE=job.lst LD_PRELOAD="$preload" ZEVOTMP="$work/scratch" "$zevo" -o "-nw -c'job.zvs'" \
  > listing.out 2> listing.err
status=$?
[ "$status" = 1 ] || fail "the listing: status $status, expected 1"
cat listing.out listing.err | grep -q "1209" || fail "the listing: the console does not say why: $(cat listing.out listing.err)"
[ -n "$(ls -A scratch)" ] && fail "the listing: scratch left behind: $(ls -A scratch)"

console_test_end
