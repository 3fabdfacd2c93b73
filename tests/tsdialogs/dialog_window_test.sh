#!/usr/bin/env bash
# A time-series dialog worked by a person in zevoedit's GTK window (under
# run_window_test): Time Series > Create Time Series chosen from the
# keyboard, X clicked and moved, Paste shows the command in the terminal;
# opened again, Y moved and OK runs its command in the engine; Ctrl+W then
# ends the session with status 0.
# Usage: dialog_window_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

printf '1 2\n3 4\n5 6\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / X Y.
SAVE OUTFILE='t.sav'.
GET FILE='t.sav'.
JOB
start_on_fifo job.zvs
title="$work/t.sav" dialog="Create Time Series"
"$x_input" wait "$title" || fail "no window titled $title"
# F10 opens the menu bar; Time Series is the fifth menu, Create Time Series its second item.
open_dialog() {
  "$x_input" focus "$title" key F10 sleep 200 key Right key Right key Right key Right sleep 200 \
    key Down key Down key Return
  "$x_input" wait "$dialog" || fail "no dialog $dialog"
}
# Places in the dialog's layout: the source list's first two entries, Move, OK and Paste.
open_dialog
"$x_input" click "$dialog" 40 42 sleep 200 click "$dialog" 224 147 sleep 200 click "$dialog" 305 367 sleep 300
for i in $(seq 100); do grep -q "^CREATE /X_1=DIFF(X 1).$" out.txt && break; sleep 0.05; done
grep -q "^CREATE /X_1=DIFF(X 1).$" out.txt || fail "Paste showed no CREATE /X_1=DIFF(X 1)."
open_dialog
"$x_input" click "$dialog" 40 63 sleep 200 click "$dialog" 224 147 sleep 200 click "$dialog" 200 367 sleep 500
close_with_0 "$title"
grep -q "Command name: CREATE" out.txt || fail "OK ran no CREATE"
echo "Paste showed the command, OK ran it, Ctrl+W ended the session with 0"
