#!/usr/bin/env bash
# zevoedit in its GTK window, run as a user runs it (under run_window_test):
# a job that saves and gets a file gives one window titled with the file's
# name; a GET FILE written to standard input later retitles it; File > Close
# (Ctrl+W) on the unchanged file ends the session with status 0. Without a
# display zevoedit says so and ends with 1.
# Usage: window_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

status=0
env -u DISPLAY "$zevoedit" >out.txt 2>err.txt </dev/null || status=$?
[[ $status == 1 ]] || fail "without a display: status $status, not 1"
grep -qx "zevoedit: cannot open the display" err.txt || fail "no display message"

printf '1 2\n3 4\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='u.sav'.
SAVE OUTFILE='t.sav'.
GET FILE='t.sav'.
JOB
start_on_fifo job.zvs
"$x_input" wait "$work/t.sav" || fail "no window titled $work/t.sav"
count=$(xwininfo -root -tree | grep -c "\"$work/t.sav\"" || true)
[[ $count == 1 ]] || fail "$count windows titled $work/t.sav"
import -window "$work/t.sav" editor.png
echo "GET FILE='u.sav'." >&3
"$x_input" wait "$work/u.sav" || fail "the title did not change to $work/u.sav"
close_with_0 "$work/u.sav"
echo "one window titled by the file, retitled from standard input, Ctrl+W ends it with 0"
