#!/usr/bin/env bash
# The files a user names for the console's text, and the code their text is
# in: a journal named by SET JOURNAL opens and receives the commands that
# follow; with ZEVO_FILE_ENCODING=cp1252 files are written in the code page
# while the console (the listing on standard output, the attached
# session's text) stays UTF-8.
# Usage: text_files_test.sh ZEVO
set -u
source "$(dirname "$0")/console_test_lib.sh"
console_test_start "$1" text-files
export ZEVOTMP="$work"

# A journal named as a quoted file or by a file handle: the commands after
# SET JOURNAL are in it, up to SET JOURNAL=NO, and the session reports no
# error about it.
while IFS='|' read -r what name commands; do
  rm -f ./*.jnl
  printf "%bSET JOURNAL=%s.\nSHOW WIDTH.\nTITLE 'caf\xc3\xa9'.\nSET JOURNAL=NO.\nSHOW LENGTH.\n" \
    "$commands" "$name" | "$zevo" > session.out 2>&1
  status=$?
  [ "$status" = 0 ] || fail "$what: status $status"
  if grep -q "Warning\|Error" session.out; then
    fail "$what: $(grep "Warning\|Error" session.out | head -n 1)"
  fi
  [ -f my.jnl ] || { fail "$what: no journal my.jnl"; continue; }
  printf "SHOW WIDTH.\nTITLE 'caf\xc3\xa9'.\nSET JOURNAL=NO.\n" | cmp -s - my.jnl ||
    fail "$what: the journal holds $(od -c my.jnl | head -n 3)"
done <<'EOF'
a quoted file name|'my.jnl'|
a file handle|jn|FILE HANDLE jn /NAME='my.jnl'.\n
EOF

# Files kept in the code page: the job's text is CP1252 (e9 is "é"); the
# listing the job writes to its .lst file is CP1252 too, while the listing
# on standard output and an attached session's text are UTF-8.
export ZEVO_FILE_ENCODING=cp1252
printf "TITLE 'caf\xe9'.\nSHOW WIDTH.\n" > job.zvs
utf8=$(printf 'caf\xc3\xa9')
cp1252=$(printf 'caf\xe9')
"$zevo" job.zvs > job.out 2>&1 || fail "cp1252 files, zevo FILE: status $?"
LC_ALL=C grep -q "$utf8" job.out || fail "cp1252 files, zevo FILE: the listing on standard output is not UTF-8"
LC_ALL=C grep -q "$cp1252" job.out && fail "cp1252 files, zevo FILE: the listing on standard output holds CP1252 bytes"
"$zevo" -o "-nw -cjob.zvs" > /dev/null 2>&1 || fail "cp1252 files, listing file: status $?"
LC_ALL=C grep -q "$cp1252" job.lst || fail "cp1252 files, listing file: the listing file is not in CP1252"
printf "TITLE 'caf\xc3\xa9'.\nSHOW WIDTH.\n" | "$zevo" > attached.out 2>&1 || fail "cp1252 files, attached: status $?"
LC_ALL=C grep -q "$utf8" attached.out || fail "cp1252 files, attached: the console is not UTF-8"

console_test_end
