#!/usr/bin/env bash
# A command whose macro expansion runs long stops as a pass does: SIGTERM
# and SIGINT in a batch job end the job in order within two seconds, its
# listing written and its scratch directory gone; SIGINT in an attached
# session abandons the command and the session goes on. The expansions:
# a body that calls its successor twice, thirty deep (2^30 calls), and
# three nested macro loops that make no text at all.
# Usage: macro_expansion_stop_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" macro-stop

# Waits up to SECONDS (tenths allowed) for process PID to end; false when
# it still runs.
ended_within() {
  local pid=$1 tenths
  tenths=$(awk -v s="$2" 'BEGIN { print int(s * 10) }')
  for _ in $(seq "$tenths"); do
    kill -0 "$pid" 2> /dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2> /dev/null
}

# The loop limit raised so far that the calls of one command are never
# bounded here: only the signal can end the expansion.
{
  echo "SET MITERATE=1000000."
  echo "DEFINE !D0() X !ENDDEFINE."
  for i in $(seq 30); do echo "DEFINE !D$i() !D$((i - 1)) !D$((i - 1)) !ENDDEFINE."; done
  echo "DATA LIST / X 1."
  echo "BEGIN DATA."
  echo "1"
  echo "END DATA."
  echo "LIST VARIABLES = !D30."
} > doubling.zvs
{
  echo "SET MITERATE=1000000."
  echo "DEFINE !LOOPS()"
  echo "!DO !I = 1 !TO 1000000"
  echo "!DO !J = 1 !TO 1000000"
  echo "!DO !K = 1 !TO 1000000 !DOEND !DOEND !DOEND"
  echo "!ENDDEFINE."
} > loops.zvs

for signal in TERM INT; do
  fresh_scratch
  ZEVOTMP="$scratch" "$zevo" doubling.zvs > doubling.out 2> doubling.err &
  pid=$!
  if wait_for_scratch; then
    sleep 3
    kill -s "$signal" "$pid"
    if ended_within "$pid" 2; then
      wait "$pid"
      expect_status "batch expansion, SIG$signal" $? $((128 + $(kill -l "$signal")))
      expect_no_scratch "batch expansion, SIG$signal"
      grep -q "LIST VARIABLES" doubling.out || fail "batch expansion, SIG$signal: the listing is missing"
    else
      fail "batch expansion, SIG$signal: still running 2 s after the signal"
      kill -s KILL "$pid"
      wait "$pid"
    fi
  else
    fail "batch expansion, SIG$signal: the session did not start"
    kill "$pid"
    wait "$pid"
  fi
done

# Attached: Ctrl-C during either expansion abandons its command; the next
# command runs.
mkfifo input
for job in doubling loops; do
  fresh_scratch
  exec 3<> input
  ZEVOTMP="$scratch" "$zevo" < input > attached.out 2>&1 3>&- &
  pid=$!
  cat "$job.zvs" >&3
  if [ "$job" = loops ]; then echo "!LOOPS." >&3; fi
  if wait_for_scratch; then
    sleep 3
    kill -s INT "$pid"
    printf 'DATA LIST / Y 1.\nBEGIN DATA.\n7\nEND DATA.\nDUMP.\n' >&3
    exec 3>&-
    if ended_within "$pid" 10; then
      wait "$pid"
      status=$?
      # The session ends at the end of its input: clean, or with errors
      # reported (the interrupted command counts as one or not).
      [ "$status" = 0 ] || [ "$status" = 3 ] || fail "attached $job, SIGINT: status $status"
      grep -q "Interrupted" attached.out || fail "attached $job, SIGINT: the expansion was not interrupted"
      grep -q "Case number" attached.out || fail "attached $job, SIGINT: the later commands did not run"
      expect_no_scratch "attached $job, SIGINT"
    else
      fail "attached $job, SIGINT: the session did not go on"
      kill -s KILL "$pid"
      wait "$pid"
    fi
  else
    fail "attached $job, SIGINT: the session did not start"
    exec 3>&-
    kill "$pid"
    wait "$pid"
  fi
done

console_test_end
