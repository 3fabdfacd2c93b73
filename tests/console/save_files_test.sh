#!/usr/bin/env bash
# The files SAVE, XSAVE and WRITE write under a user's name, run as a user
# runs zevo: after a write the file system refuses (a file size limit), a
# stop (SIGINT, SIGTERM, SIGHUP in batch), an interrupt of an attached
# session, and SIGKILL at random moments of a long SAVE, the file of that
# name is the old one unchanged or the whole new one, nothing is left beside
# it, and the listing tells which.
# Usage: save_files_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" save-files

# Nothing but the files of the test in the user's folder: no aside file.
expect_nothing_beside() {
  local left
  left="$(ls -A "$work" | grep -E '^\..*zvtmp$')"
  if [ -n "$left" ]; then fail "$1: left beside the file: $left"; fi
}

expect_same() {
  cmp -s "$2" "$3" || fail "$1: $2 is not as it was"
}

# The case count in a system file's header (bytes 80 to 83).
case_count() { od -A n -t d4 -j 80 -N 4 "$1" | tr -d ' '; }

# Waits until process $1 is writing a file aside in the folder: an unnamed
# file open in it, or a named aside file. Up to 60 s.
wait_for_aside() {
  for _ in $(seq 600); do
    for fd in /proc/"$1"/fd/*; do
      case "$(readlink "$fd" 2>/dev/null)" in
        "$work"/\#*) return 0 ;;
      esac
    done
    [ -n "$(ls -A "$work" | grep -E '^\..*zvtmp$')" ] && return 0
    sleep 0.1
  done
  return 1
}

cd "$work" || exit 1

# CASES cases of two numeric variables, made by an input program.
make_cases() {
  printf 'INPUT PROGRAM.\nLOOP #I = 1 TO %s.\nCOMPUTE X = #I.\nCOMPUTE Y = #I * 2.\nEND CASE.\nEND LOOP.\nEND FILE.\nEND INPUT PROGRAM.\n' "$1"
}

# The old files every run starts from: a system file of five cases and a
# text file.
printf 'DATA LIST FREE / X.\nBEGIN DATA.\n1 2 3 4 5\nEND DATA.\nSAVE OUTFILE='"'"'old.sav'"'"'.\n' > old.zvs
fresh_scratch
ZEVOTMP="$scratch" "$zevo" old.zvs > old.lst 2>&1
[ "$(case_count old.sav)" = 5 ] || { echo "the old system file was not made"; cat old.lst; exit 1; }
printf 'an old text file\n' > old.txt

# ---- A write the file system refuses ------------------------------------
# 20,000 cases need 350 KB; the limit is 100 KB. The cases are read in place
# from a system file, so that only the SAVE writes.
{ make_cases 20000; echo "SAVE OUTFILE='big.sav'."; } > big.zvs
fresh_scratch
ZEVOTMP="$scratch" "$zevo" big.zvs > big.lst 2>&1
[ "$(case_count big.sav)" = 20000 ] || { echo "the large system file was not made"; cat big.lst; exit 1; }
printf "GET FILE='big.sav'.\nSAVE OUTFILE='t.sav'.\n" > full.zvs
cp old.sav t.sav
fresh_scratch
(ulimit -f 100; trap '' XFSZ; ZEVOTMP="$scratch" "$zevo" full.zvs > full.lst 2>&1)
grep -q '^>Error # 1209' full.lst || fail "batch, full file: no error 1209"
grep -q '^ *1 errors detected' full.lst || fail "batch, full file: the error is not counted"
grep -q '^>Note # 1291' full.lst || fail "batch, full file: the listing does not say the file was not written"
expect_same "batch, full file" t.sav old.sav
expect_nothing_beside "batch, full file"
expect_no_scratch "batch, full file"

# Attached, the file stays free for its name: GET reads the old file (a
# copy of it is saved), and a SAVE that fits writes it.
{
  echo "GET FILE='big.sav'."
  echo "SAVE OUTFILE='t.sav'."
  echo "GET FILE='t.sav'."
  echo "SAVE OUTFILE='copy.sav'."
  printf 'DATA LIST FREE / A.\nBEGIN DATA.\n7 8 9\nEND DATA.\n'
  echo "SAVE OUTFILE='t.sav'."
} > full_attached.zvs
cp old.sav t.sav
fresh_scratch
(ulimit -f 100; trap '' XFSZ; ZEVOTMP="$scratch" "$zevo" < full_attached.zvs > full_attached.out 2>&1)
grep -q '^>Error # 1209' full_attached.out || fail "attached, full file: no error 1209"
if grep -q '^>Error # 33' full_attached.out; then fail "attached, full file: the file stayed in use"; fi
[ "$(case_count copy.sav)" = 5 ] || fail "attached, full file: GET did not read the old file"
[ "$(case_count t.sav)" = 3 ] || fail "attached, full file: the later SAVE did not write the file"
expect_nothing_beside "attached, full file"
expect_no_scratch "attached, full file"

# WRITE and XSAVE under the same limit: the failed write is an error of
# the command, not the end of the session; the file of the name stays as
# it was. In batch the job goes on by its error rules to its end (status
# 3); attached, the next command runs.
printf "GET FILE='big.sav'.\nWRITE OUTFILE='t.txt' / X Y.\nEXECUTE.\nDISPLAY DICTIONARY.\n" > full_write.zvs
printf "GET FILE='big.sav'.\nXSAVE OUTFILE='t.sav'.\nEXECUTE.\nDISPLAY DICTIONARY.\n" > full_xsave.zvs
for run in "batch write" "attached write" "batch xsave" "attached xsave"; do
  read -r mode job <<< "$run"
  if [ "$job" = write ]; then target=t.txt old=old.txt; else target=t.sav old=old.sav; fi
  what="$mode, full $job"
  cp "$old" "$target"
  cp "full_$job.zvs" full_job.zvs
  fresh_scratch
  if [ "$mode" = batch ]; then
    (ulimit -f 100; trap '' XFSZ; ZEVOTMP="$scratch" "$zevo" full_job.zvs > full_job.out 2>&1)
    status=$?
    [ "$status" = 3 ] || fail "$what: exit status $status, not 3"
    grep -q '^ *1 errors detected' full_job.out || fail "$what: the error is not counted"
  else
    (ulimit -f 100; trap '' XFSZ; ZEVOTMP="$scratch" "$zevo" < full_job.zvs > full_job.out 2>&1)
    grep -q 'List of variables' full_job.out || fail "$what: the next command did not run"
  fi
  grep -q '^>Error # 1209' full_job.out || fail "$what: no error 1209"
  if grep -q 'cannot recover' full_job.out; then fail "$what: the failed write ended the session"; fi
  grep -q '^>Note # 1291' full_job.out || fail "$what: the listing does not say the file was not written"
  expect_same "$what" "$target" "$old"
  expect_nothing_beside "$what"
  expect_no_scratch "$what"
done

# ---- Stops during a long pass that writes a file ------------------------
# Each job writes its file with CASES cases; "short_" jobs with fewer.
make_jobs() {
  { make_cases "$2"; echo "SAVE OUTFILE='t.sav'."; } > "$1save.zvs"
  { make_cases "$2"; echo "XSAVE OUTFILE='t.sav'."; echo "EXECUTE."; } > "$1xsave.zvs"
  { make_cases "$2"; echo "WRITE OUTFILE='t.txt' / X Y."; echo "EXECUTE."; } > "$1write.zvs"
}
make_jobs "" 3000000
make_jobs short_ 100000
for job in save xsave write; do
  if [ "$job" = write ]; then target=t.txt old=old.txt; else target=t.sav old=old.sav; fi
  for signal in INT TERM HUP; do
    what="batch $job, SIG$signal"
    cp "$old" "$target"
    fresh_scratch
    ZEVOTMP="$scratch" "$zevo" "$job.zvs" > stop.lst 2>&1 &
    pid=$!
    if wait_for_aside "$pid"; then
      kill -s "$signal" "$pid"
      wait "$pid"
      expect_same "$what" "$target" "$old"
      grep -q '^>Note # 1291' stop.lst || fail "$what: the listing does not say the file was not written"
    else
      fail "$what: the file was never written aside"
      kill "$pid"
      wait "$pid"
    fi
    expect_nothing_beside "$what"
    expect_no_scratch "$what"
  done
done

# A reader of the listing that goes away: the job ends at its next line,
# before the file is written or after it is whole.
for job in save xsave write; do
  if [ "$job" = write ]; then target=t.txt old=old.txt; else target=t.sav old=old.sav; fi
  what="batch $job, closed standard output"
  cp "$old" "$target"
  fresh_scratch
  ZEVOTMP="$scratch" "$zevo" "short_$job.zvs" 2> /dev/null | head -c 300 > /dev/null
  if ! cmp -s "$target" "$old"; then
    if [ "$job" = write ]; then
      [ "$(wc -l < t.txt)" = 100000 ] || fail "$what: the file is neither old nor whole"
    else
      [ "$(case_count t.sav)" = 100000 ] || fail "$what: the file is neither old nor whole"
    fi
  fi
  expect_nothing_beside "$what"
  expect_no_scratch "$what"
done

# An interrupt of an attached session while it writes a file: the old file
# stays, the session goes on with the next command.
mkfifo input
for job in save xsave write; do
  if [ "$job" = write ]; then target=t.txt old=old.txt; else target=t.sav old=old.sav; fi
  what="attached $job, SIGINT"
  cp "$old" "$target"
  fresh_scratch
  exec 3<> input
  ZEVOTMP="$scratch" "$zevo" < input > attached.out 2>&1 3>&- &
  pid=$!
  cat "$job.zvs" >&3
  if wait_for_aside "$pid"; then
    kill -s INT "$pid"
    printf 'DATA LIST FREE / Z.\nBEGIN DATA.\n1\nEND DATA.\nDUMP.\n' >&3
    exec 3>&-
    wait "$pid"
    expect_same "$what" "$target" "$old"
    grep -q 'Interrupted' attached.out || fail "$what: the pass was not interrupted"
    grep -q '^>Note # 1291' attached.out || fail "$what: the listing does not say the file was not written"
    grep -q 'Case number' attached.out || fail "$what: the later lines did not run"
  else
    fail "$what: the file was never written aside"
    exec 3>&-
    kill "$pid"
    wait "$pid"
  fi
  expect_nothing_beside "$what"
  expect_no_scratch "$what"
done

# ---- SIGKILL at random moments of a SAVE of 10^6 cases ------------------
{ make_cases 1000000; echo "SAVE OUTFILE='t.sav'."; } > kill.zvs
fresh_scratch
start=$(date +%s%N)
ZEVOTMP="$scratch" "$zevo" kill.zvs > kill.lst 2>&1
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$(case_count t.sav)" = 1000000 ] || fail "SIGKILL: the whole run did not write the file"
whole_size=$(stat -c %s t.sav)
for k in 1 2 3 4 5; do
  # A moment anywhere in the run, the first ones early.
  delay=$(( RANDOM % (took * k / 5 + 1) ))
  cp old.sav t.sav
  fresh_scratch
  ZEVOTMP="$scratch" "$zevo" kill.zvs > /dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -s KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  what="SIGKILL after $delay ms of $took"
  if ! cmp -s t.sav old.sav; then
    [ "$(case_count t.sav)" = 1000000 ] && [ "$(stat -c %s t.sav)" = "$whole_size" ] ||
      fail "$what: the file is neither old nor whole"
  fi
  expect_nothing_beside "$what"
  rm -rf "$scratch"/*
done

# A named aside file that a process which no longer runs left behind goes
# when the name is written next; one of a running process stays.
sh -c 'exit 0' &
dead=$!
wait "$dead"
touch ".t.sav.$dead.1.zvtmp" ".t.sav.$$.1.zvtmp" ".u.sav.$dead.1.zvtmp"
cp old.sav t.sav
fresh_scratch
printf 'DATA LIST FREE / X.\nBEGIN DATA.\n1\nEND DATA.\nSAVE OUTFILE='"'"'t.sav'"'"'.\n' > stale.zvs
ZEVOTMP="$scratch" "$zevo" stale.zvs > stale.lst 2>&1
[ "$(case_count t.sav)" = 1 ] || fail "stale aside files: the SAVE did not write the file"
[ -e ".t.sav.$dead.1.zvtmp" ] && fail "stale aside files: a dead process's file was left"
[ -e ".t.sav.$$.1.zvtmp" ] || fail "stale aside files: a running process's file was removed"
[ -e ".u.sav.$dead.1.zvtmp" ] || fail "stale aside files: another name's file was removed"
rm -f .*.zvtmp
expect_no_scratch "stale aside files"

console_test_end "every file was left old or whole"
