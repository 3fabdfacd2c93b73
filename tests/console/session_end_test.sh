#!/usr/bin/env bash
# How zevo ends: its exit status, and that every session, however it ends,
# removes its private scratch directory. Each run gets a fresh ZEVOTMP that
# must be empty again afterwards.
#   a reader that goes away (zevo job.zvs | head), in batch and attached;
#   SIGTERM and SIGHUP while an attached session waits for input, and
#   SIGINT there, which must not end it;
#   SIGINT and SIGTERM during a long pass of a batch job;
#   a catastrophic error, in batch and attached, a job that ends well and
#   one that detected errors.
# Usage: session_end_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" session-end

# A job whose listing is long: DUMP prints a few lines for each of its cases.
{
  echo "DATA LIST / X 1-6."
  echo "BEGIN DATA."
  seq -f '%6g' 1 3000
  echo "END DATA."
  echo "DUMP."
} > dump.zvs
# A job with a long first pass over in-line data.
{
  echo "DATA LIST / X 1-6."
  echo "BEGIN DATA."
  seq -f '%6g' 1 600000
  echo "END DATA."
  echo "EXECUTE."
} > long.zvs
printf 'DATA LIST / X 1.\nBEGIN DATA.\n1\nEND DATA.\nDUMP.\n' > short.zvs

# A reader that goes away: the session ends in order instead of being
# killed by SIGPIPE, and zevo says that its output was not delivered.
fresh_scratch
ZEVOTMP="$scratch" "$zevo" dump.zvs | head -n 1 > /dev/null
status=${PIPESTATUS[0]}
expect_status "batch | head" "$status" 1
expect_no_scratch "batch | head"

fresh_scratch
ZEVOTMP="$scratch" "$zevo" < dump.zvs | head -n 1 > /dev/null
status=${PIPESTATUS[0]}
expect_status "attached | head" "$status" 1
expect_no_scratch "attached | head"

# Termination signals while an attached session waits for its next line:
# the script holds the other end of its input open and writes nothing.
mkfifo input
for signal in TERM HUP; do
  fresh_scratch
  exec 3<> input
  ZEVOTMP="$scratch" "$zevo" < input > attached.out 2>&1 3>&- &
  pid=$!
  if wait_for_scratch; then
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    expect_status "attached, SIG$signal" "$status" $((128 + $(kill -l "$signal")))
    expect_no_scratch "attached, SIG$signal"
  else
    fail "attached, SIG$signal: the session did not start"
    kill "$pid"
    wait "$pid"
  fi
  exec 3>&-
done

# Ctrl-C while an attached session waits on a pipe is an interrupt at an
# idle prompt: the wait goes on, and the lines that come later are run.
fresh_scratch
exec 3<> input
ZEVOTMP="$scratch" "$zevo" < input > attached.out 2>&1 3>&- &
pid=$!
if wait_for_scratch; then
  kill -s INT "$pid"
  sleep 0.5
  cat short.zvs >&3
  exec 3>&-
  wait "$pid"
  expect_status "attached, SIGINT while waiting" $? 0
  grep -q "Case number" attached.out || fail "attached, SIGINT while waiting: the later lines did not run"
  expect_no_scratch "attached, SIGINT while waiting"
else
  fail "attached, SIGINT while waiting: the session did not start"
  exec 3>&-
  kill "$pid"
  wait "$pid"
fi

# Ctrl-C during an attached session's pass over a text file read
# free-field (each case goes on in the record its predecessor ended in):
# the pass stops at its next poll, the session goes on at the next command,
# and the work file the pass was writing is gone.
awk 'BEGIN { for (i = 0; i < 1500000; i++) print i % 997, i % 991, i % 983 }' > free.txt
fresh_scratch
exec 3<> input
ZEVOTMP="$scratch" "$zevo" < input > free.out 2>&1 3>&- &
pid=$!
printf "DATA LIST FILE='%s' FREE / A B C.\nCOMPUTE D = A + B.\nEXECUTE.\n" "$work/free.txt" >&3
if wait_for_scratch 256; then
  kill -s INT "$pid"
  cat short.zvs >&3
  exec 3>&-
  wait "$pid"
  expect_status "attached, SIGINT during a free-field pass" $? 0
  grep -q "Interrupted" free.out || fail "attached, SIGINT during a free-field pass: the pass was not interrupted"
  grep -q "Case number" free.out || fail "attached, SIGINT during a free-field pass: the later lines did not run"
  expect_no_scratch "attached, SIGINT during a free-field pass"
else
  fail "attached, SIGINT during a free-field pass: no work file was written"
  exec 3>&-
  kill "$pid"
  wait "$pid"
fi

# SIGINT and SIGTERM during a batch job's long first pass: the job ends at
# the pass's next poll, in order. Ctrl-C (SIGINT) is an interrupt: the
# listing says so and ends with the end-of-job lines; SIGTERM stops the job
# without them.
for signal in INT TERM; do
  fresh_scratch
  ZEVOTMP="$scratch" "$zevo" long.zvs > long.out 2> long.err &
  pid=$!
  if wait_for_scratch 256; then
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    expect_status "batch pass, SIG$signal" "$status" $((128 + $(kill -l "$signal")))
    expect_no_scratch "batch pass, SIG$signal"
    grep -q "BEGIN DATA" long.out || fail "batch pass, SIG$signal: the listing is missing"
    if [ "$signal" = INT ]; then
      grep -q "^Interrupted" long.out || fail "batch pass, SIGINT: the listing does not say it was interrupted"
      grep -q "errors detected" long.out || fail "batch pass, SIGINT: no end-of-job lines"
      [ "$(tail -n 1 long.out)" = "       End of job." ] ||
        fail "batch pass, SIGINT: the listing does not end with the end-of-job lines"
    elif grep -q "End of job" long.out; then
      fail "batch pass, SIG$signal: the job ran to its end"
    fi
  else
    fail "batch pass, SIG$signal: no work file was written"
    kill "$pid"
    wait "$pid"
  fi
done

# A catastrophic error (no scratch directory can be made under a ZEVOTMP
# that does not exist; a command file that cannot be read) ends zevo with
# status 1, in batch and attached; a job that ends well with 0.
ZEVOTMP="$work/none" "$zevo" short.zvs > /dev/null 2>&1
expect_status "batch, catastrophic" $? 1
ZEVOTMP="$work/none" "$zevo" < short.zvs > /dev/null 2>&1
expect_status "attached, catastrophic" $? 1
fresh_scratch
ZEVOTMP="$scratch" "$zevo" -o "-nw -c$work/missing.zvs" > /dev/null 2>&1
expect_status "batch, command file missing" $? 1
expect_no_scratch "batch, command file missing"
fresh_scratch
ZEVOTMP="$scratch" "$zevo" short.zvs > short.out 2>&1
expect_status "batch, ends well" $? 0
grep -q "End of job" short.out || fail "batch, ends well: no end-of-job lines"
expect_no_scratch "batch, ends well"

# A job that detected errors ends with status 3, however it was started; a
# job with warnings only, and an attached session with errors, with 0.
printf 'DATA LIST / X 1.\nBEGIN DATA.\n1\nEND DATA.\nCOMPUTE Y = NOSUCH + 1.\nDUMP.\n' > errors.zvs
printf 'DATA LIST / X 1.\nBEGIN DATA.\na\nEND DATA.\nDUMP.\n' > warnings.zvs
for run in "batch with errors:3:errors.zvs" "batch with errors, listing file:3:-o:-nw -cerrors.zvs" \
           "batch with warnings only:0:warnings.zvs" "attached with errors:0:<errors.zvs"; do
  IFS=: read -r what expected first second <<< "$run"
  fresh_scratch
  case "$first" in
    -o) ZEVOTMP="$scratch" "$zevo" -o "$second" > run.out 2>&1 ;;
    "<"*) ZEVOTMP="$scratch" "$zevo" < "${first#<}" > run.out 2>&1 ;;
    *) ZEVOTMP="$scratch" "$zevo" "$first" > run.out 2>&1 ;;
  esac
  expect_status "$what" $? "$expected"
  expect_no_scratch "$what"
done
grep -q "     1 errors detected" errors.lst || fail "batch with errors, listing file: the listing does not count the error"

console_test_end
