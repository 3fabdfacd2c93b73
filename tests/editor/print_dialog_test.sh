#!/usr/bin/env bash
# Printing from zevoedit's GTK window as a user does (under run_window_test):
# Ctrl+P opens the print dialog, a file chooser with a copies field; the
# file's name typed and Return print the grid to that PDF file, whose pages
# poppler's pdftotext reads back; Escape cancels and prints nothing.
# Usage: print_dialog_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

for i in $(seq 1 60); do echo "$i $((i * 2)) $((i * 3))"; done >abc.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='abc.dat' / A B C.
EXECUTE.
JOB
start_on_fifo job.zvs
"$x_input" wait Untitled || fail "no editor window"
sleep 0.5
"$x_input" focus Untitled key ctrl+p
"$x_input" wait Print || fail "Ctrl+P opened no print dialog"
"$x_input" sleep 300 key ctrl+a type grid key period type pdf key Return
for i in $(seq 100); do [[ -s grid.pdf ]] && break; sleep 0.05; done
[[ -s grid.pdf ]] || fail "nothing printed to $work/grid.pdf"
sleep 0.5
pages=$(pdftotext -layout grid.pdf - | grep -c $'\f' || true)
[[ $pages == 2 ]] || fail "$pages pages, not 2"
pdftotext -layout grid.pdf - | grep -q "1-1" || fail "no page 1-1"
pdftotext -layout grid.pdf - | grep -q "2-1" || fail "no page 2-1"
"$x_input" focus Untitled key ctrl+p
"$x_input" wait Print || fail "the second Ctrl+P opened no print dialog"
"$x_input" sleep 300 key Escape
sleep 0.5
[[ $(ls *.pdf | wc -l) == 1 ]] || fail "a cancelled dialog printed"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
trap - EXIT
exec 3>&-
echo "Ctrl+P printed the grid to the file chosen (pages 1-1 and 2-1); Escape printed nothing"
