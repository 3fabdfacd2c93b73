#!/usr/bin/env bash
# zevoedit's grid in its GTK window under Xvfb (run by run_window_test), as
# a user sees it: a file of 20 variables by 30 cases at 800 x 600 must match
# screens/grid_20x30.png; one step of the mouse wheel down over the cells
# (X button 5) moves the view three rows and must match
# screens/grid_20x30_wheel.png. Pictures match when at most 0.5 % of the
# pixels differ by more than 10 %; a missing reference is an error that
# names the picture made, to be looked at and copied there when right.
# Usage: grid_20x30_test.sh ZEVOEDIT X_INPUT SCREENS WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 screens=$3 work=$4
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"

# Twenty variables of two decimals, thirty cases: case i, variable j holds
# i * j + j / 8.
awk 'BEGIN { for (i = 1; i <= 30; i++) { line = ""
       for (j = 1; j <= 20; j++) line = line sprintf("%s%.3f", j > 1 ? " " : "", i * j + j / 8)
       print line } }' >grid.dat
cat >job.zvs <<JOB
DATA LIST FREE FILE='grid.dat' / V1 TO V20.
FORMATS V1 TO V20 (F8.2).
SAVE OUTFILE='grid.sav'.
GET FILE='grid.sav'.
JOB
start_on_fifo --size 800x600 job.zvs
title="$work/grid.sav"
"$x_input" wait "$title" sleep 500 || fail "no window titled $title"

same() {  # same PICTURE: the window now (tried for 5 s) against screens/PICTURE
  local ref="$screens/$1" size got="" limit try
  import -window "$title" "$1"
  [[ -f "$ref" ]] || fail "no reference $ref; look at $work/$1 and copy it there if it is right"
  size=$(identify -format "%w %h" "$ref")
  limit=$(( ${size% *} * ${size#* } / 200 ))
  for try in $(seq 20); do
    if [[ "$(identify -format "%w %h" "$1")" == "$size" ]]; then
      got=$(compare -metric AE -fuzz 10% "$ref" "$1" "$1.diff.png" 2>&1 >/dev/null || true)
      got=${got%% *}
      (( ${got%.*} <= limit )) && return 0
    fi
    sleep 0.25
    import -window "$title" "$1"
  done
  fail "$1: ${got:-its size} differs (at most $limit pixels); see $work/$1.diff.png"
}
same grid_20x30.png
# The middle of the cell pane (below the edit bar, the column headers and
# the menu bar), one wheel step down.
"$x_input" button "$title" 400 300 5 sleep 500
same grid_20x30_wheel.png

close_with_0 "$title"
echo "the 20 x 30 grid and its view one wheel step down match their pictures"
