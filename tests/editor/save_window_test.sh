#!/usr/bin/env bash
# zevoedit's GTK window worked from the keyboard as a user does: on a file
# opened with GET FILE, Data > Insert Case (Alt+D, I) adds an empty first
# case, Ctrl+S saves it through the engine, and a zevo job that GETs the
# file lists three cases with the empty one first; Ctrl+Z after a second
# Insert Case takes that case back, so the next save holds three cases
# again; Ctrl+W on the saved file then closes the window with status 0.
# Save As proposes the file's own name. Before that, Ctrl+S on a file
# without a name opens the file chooser, and the name typed there is saved.
# Usage: save_window_test.sh ZEVOEDIT ZEVO X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 zevo=$2 x_input=$3 work=$4
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

printf '1 2\n3 4\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='s.sav'.
GET FILE='s.sav'.
JOB
cat >check.zvs <<'JOB'
GET FILE='s.sav'.
DUMP.
JOB
cat >untitled.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
EXECUTE.
JOB
"$zevoedit" untitled.zvs </dev/null >untitled.txt 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
"$x_input" wait Untitled || fail "no window titled Untitled"
"$x_input" focus Untitled key ctrl+s
"$x_input" wait "Save Data As" sleep 500 type typed.sav sleep 300 key Return
for i in $(seq 100); do [[ -s typed.sav ]] && break; sleep 0.1; done
[[ -s typed.sav ]] || fail "the file chooser's name was not saved: $(cat untitled.txt)"
"$x_input" wait "$work/typed.sav" key ctrl+w
await_end
kill -0 $pid 2>/dev/null && fail "Ctrl+W on the saved untitled file left the window open"
wait $pid || fail "the untitled session ended with status $?"

start_on_fifo job.zvs
title="$work/s.sav"
"$x_input" wait "$title" || fail "no window titled $title"
saved() {  # waits until s.sav is written again
  for i in $(seq 100); do [[ $(stat -c %y s.sav) != "$1" ]] && return 0; sleep 0.1; done
  return 1
}
cases() {  # the cases zevo reads from s.sav, and the first case's values
  "$zevo" check.zvs >dump.lst 2>&1 || fail "zevo could not read the saved file: $(cat dump.lst)"
  grep -q "total cases dumped -    $1" dump.lst || fail "the saved file does not hold $1 cases: $(cat dump.lst)"
  first=$(grep -m1 -A4 "^Case number :    1" dump.lst | grep "^A ")
  [[ $first =~ ^A\ +\.\ +B\ +\.$ ]] || fail "the first case is not the empty one: '$first'"
}
before=$(stat -c %y s.sav)
"$x_input" focus "$title" key alt+d sleep 300 key i sleep 500 focus "$title" key ctrl+s
saved "$before" || fail "Ctrl+S did not save s.sav"
cases 3
before=$(stat -c %y s.sav)
"$x_input" focus "$title" key alt+d sleep 300 key i sleep 500 focus "$title" key ctrl+z sleep 500 key ctrl+s
saved "$before" || fail "Ctrl+S did not save s.sav again"
cases 3
# Save As proposes the file's own name: Return and Replace save it again.
before=$(stat -c %y s.sav)
"$x_input" focus "$title" key alt+f sleep 300 key a
"$x_input" wait "Save Data As" sleep 500 key Return sleep 500 key alt+r
saved "$before" || fail "Save As with the proposed name did not save s.sav"
cases 3
"$x_input" focus "$title" key ctrl+w
await_end
kill -0 $pid 2>/dev/null && fail "Ctrl+W on the saved file left the window open"
collect_status
exec 3>&-
[[ $status == 0 ]] || fail "zevoedit ended with status $status"
echo "Ctrl+S saves through the engine, with the file chooser for a file without a name; Ctrl+Z takes a case back; Ctrl+W closes"
