#!/usr/bin/env bash
# The editor's dialogs under GTK, worked as a user does: Data > Define
# Variable (Alt+D, D), its Type dialog opened with the mouse; the Type
# dialog shows no ninth, unnamed class button; Escape closes it and leaves
# Define Variable open. In Missing Values only "No missing values" is on,
# not also the two buttons that stand alone between fields. A second
# Escape closes Define Variable; Templates opens without its define part
# and grows with Define >>; the editor's window stays, closed then by
# Ctrl+W. The dialogs sit at 100, 100 of the screen (no window manager);
# a button's look is read from a screen shot at its indicator.
# Usage: dialog_keys_test.sh ZEVOEDIT X_INPUT WORKDIR
set -euo pipefail
zevoedit=$1 x_input=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/../toolkit/window_session.sh"
in_workdir "$work"
pixel() {  # the screen's colour at X, Y as "R G B"
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
}
on() {  # the radio button whose indicator is at X, Y is drawn on (blue)
  read -r r g b < <(pixel "$1" "$2")
  (( b > 180 && r < 140 ))
}
blank() {  # X, Y shows the dialog's face, no control
  read -r r g b < <(pixel "$1" "$2")
  (( r > 200 && r < 250 ))  # the face is light grey; a button's inside is white
}
shown() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
gone() {  # waits until no window named $1 is shown
  for i in $(seq 50); do shown "$1" || return 0; sleep 0.1; done
  return 1
}

printf '1 2\n3 4\n' >ab.dat
cat >job.zvs <<'JOB'
DATA LIST FREE FILE='ab.dat' / A B.
SAVE OUTFILE='s.sav'.
GET FILE='s.sav'.
JOB
title="$work/s.sav"
"$zevoedit" job.zvs </dev/null >out.txt 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
"$x_input" wait "$title" || fail "no window titled $title"
"$x_input" focus "$title" key alt+d sleep 300 key d
"$x_input" wait "Define Variable" || fail "Alt+D, D opened no Define Variable dialog"
"$x_input" sleep 500 click "Define Variable" 75 205
"$x_input" wait "Define Variable Type: A" || fail "the Type button opened no Type dialog"
"$x_input" sleep 500
on 120 122 || fail "Numeric is not on in the Type dialog"
on 120 144 && fail "Comma is on as well as Numeric"
blank 124 298 || fail "the Type dialog shows the unnamed class button: $(pixel 124 298)"
"$x_input" focus "Define Variable Type: A" key Escape
gone "Define Variable Type: A" || fail "Escape left the Type dialog open"
shown "Define Variable" || fail "Escape in the Type dialog closed Define Variable too"
"$x_input" click "Define Variable" 225 205
"$x_input" wait "Define Missing Values: A" || fail "the Missing Values button opened no dialog"
"$x_input" sleep 500
on 120 122 || fail "No missing values is not on"
on 120 210 && fail "Range of missing values is on as well"
on 120 272 && fail "Range plus one discrete missing value is on as well"
"$x_input" focus "Define Missing Values: A" key Escape
gone "Define Missing Values: A" || fail "Escape left the Missing Values dialog open"
"$x_input" focus "Define Variable" key Escape
gone "Define Variable" || fail "Escape left the Define Variable dialog open"
shown "$title" || fail "Escape in a dialog closed the editor's window"
# Templates opens without its define part, which Define >> brings in below.
height() { xwininfo -name "$1" | sed -n 's/^ *Height: *//p'; }
"$x_input" focus "$title" key alt+d sleep 300 key t
"$x_input" wait "Templates" || fail "Alt+D, T opened no Templates dialog"
"$x_input" sleep 500
short=$(height Templates)
(( short < 300 )) || fail "Templates opened $short pixels high, with its define part"
"$x_input" click "Templates" 470 218
"$x_input" sleep 500
tall=$(height Templates)
(( tall > short + 100 )) || fail "Define >> left Templates $tall pixels high (was $short)"
"$x_input" focus "Templates" key Escape
gone "Templates" || fail "Escape left the Templates dialog open"
"$x_input" focus "$title" key ctrl+w
await_end
kill -0 $pid 2>/dev/null && fail "Ctrl+W left the window open"
collect_status
[[ $status == 0 ]] || fail "zevoedit ended with status $status"
echo "Escape closes the dialog it is typed in, and only that one"
