#!/usr/bin/env bash
# zevoedit's grid under Xvfb with real X input (run by run_window_test): a
# click on the cell of B in case 2, then 42 and Return typed on the keyboard,
# store 42 there; Ctrl+S saves the file through the engine and a zevo job
# that GETs that file DUMPs 42 in its cell.
# Usage: typing_test.sh ZEVOEDIT ZEVO X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 zevo=$2 x_input=$3 work=$4
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

printf '1 2\n3 4\n5 6\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='ab.sav'.
GET FILE='ab.sav'.
JOB
start_on_fifo --size 800x600 job.zvs
title="$work/ab.sav"
"$x_input" wait "$title" sleep 500 || fail "no window titled $title"
# The cell of B in case 2, in the window's coordinates (menu bar, edit line
# and column headers above, row headers left).
"$x_input" click "$title" ${CELL_X:-150} ${CELL_Y:-110} sleep 200 type 42 key Return sleep 500 || fail "no input"
import -window "$title" typed.png
before=$(stat -c %Y.%s ab.sav)
sleep 1  # a later modification time
"$x_input" focus "$title" key ctrl+s || fail "no input"
for i in $(seq 200); do [[ $(stat -c %Y.%s ab.sav) != "$before" ]] && break; sleep 0.05; done
[[ $(stat -c %Y.%s ab.sav) != "$before" ]] || fail "Ctrl+S did not save ab.sav"
sleep 0.5
"$x_input" close "$title" || true
await_end
trap - EXIT
exec 3>&-
cat >check.zvs <<'JOB'
GET FILE='ab.sav'.
DUMP.
JOB
"$zevo" check.zvs >check.lst 2>&1 || true
grep -E "^B +42\.00|B +42\.00" check.lst >/dev/null || { cat check.lst; fail "42 is not in the saved file"; }
echo "a click, 42, Return and Ctrl+S typed under X reach the engine's file"
