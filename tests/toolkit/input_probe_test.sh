#!/usr/bin/env bash
# Drives toolkit_input_probe under Xvfb with synthetic X input (run under
# run_window_test). MODE is one of
#   input           keys, clicks, a double click, close, and a capture's pixels
#   internal-error  the layer's internal error 12: one stop box, status 1
#   modal           typing into a modal dialog's entry and pressing Return
#   no-display      without a display the probe says so and ends with 1
# Usage: input_probe_test.sh MODE PROBE X_INPUT WORKDIR
set -euo pipefail
mode=$1 probe=$2 x_input=$3 work=$4
mkdir -p "$work"
out="$work/probe.out"
fail() { echo "FAIL: $*"; echo "--- probe printed:"; cat "$out"; cat "$work/probe.err"; exit 1; }

case $mode in
no-display)
  status=0
  env -u DISPLAY ZEVO_TOOLKIT=gtk "$probe" >"$out" 2>"$work/probe.err" || status=$?
  [[ $status == 1 ]] || fail "status $status, not 1"
  grep -qx "toolkit_input_probe: cannot open the display" "$work/probe.err" || fail "no display message"
  echo "no display: the message and status 1"
  exit 0 ;;
internal-error)
  status=0
  "$probe" --internal-error 12 >"$out" 2>"$work/probe.err" &
  pid=$!
  "$x_input" wait "ZEVO System Error"
  import -window "ZEVO System Error" "$work/stop_box.png"
  "$x_input" focus "ZEVO System Error" key Return
  wait $pid || status=$?
  [[ $status == 1 ]] || fail "status $status, not 1"
  [[ $(grep -c '^box ' "$out") == 1 ]] || fail "not exactly one box"
  grep -qx "box stop: Internal ZEVO Error: 12-2013670. Please contact ZEVO technical support." "$out" ||
    fail "not the stop box of internal error 12"
  [[ $(tail -n 1 "$out") == clean-up ]] || fail "the clean-up did not run last"
  echo "internal error 12: one stop box, status 1"
  exit 0 ;;
modal)
  "$probe" --modal >"$out" 2>"$work/probe.err" &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  "$x_input" wait "Probe Dialog"
  import -window "Probe Dialog" "$work/modal.png"
  "$x_input" focus "Probe Dialog" type ab key Return sleep 300
  for i in $(seq 100); do grep -q '^modal returned' "$out" && break; sleep 0.05; done
  "$x_input" close Probe
  wait $pid || fail "probe ended with status $?"
  trap - EXIT
  got=$(grep -E '^(15 |modal returned)' "$out" | tr '\n' '|')
  [[ $got == "15 101 1|15 101 1|15 1 5|modal returned|" ]] || fail "modal events: $got"
  echo "modal: two text notices, the press, then the opening call returned"
  exit 0 ;;
input) ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac

"$probe" >"$out" 2>"$work/probe.err" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

"$x_input" wait Probe
for i in $(seq 100); do grep -q '^pane ' "$out" && break; sleep 0.05; done
read -r _ px py pw ph < <(grep '^pane ' "$out") || fail "no pane line"
[[ $pw == 400 && $ph == 300 ]] || fail "pane is ${pw}x${ph}, not 400x300"
"$x_input" focus Probe click Probe $((px + 200)) $((py + 200)) sleep 200
: >"$work/mark"
mark=$(wc -l <"$out")
"$x_input" key Right key ctrl+Home key shift+Tab key F2 key Delete key a key Return sleep 100
"$x_input" click Probe $((px + 50)) $((py + 60)) sleep 600
"$x_input" click Probe $((px + 70)) $((py + 80)) 2 sleep 300
import -window Probe "$work/capture.png"
"$x_input" close Probe
for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
wait $pid || fail "probe ended with status $?"
trap - EXIT

events=$(tail -n +$((mark + 1)) "$out" | grep -v '^8 ' | grep -v '^2 ')
expect_in_order() {
  local rest=$events line
  for line in "$@"; do
    rest=$(printf '%s\n' "$rest" | sed -n "/^$line\$/,\$p")
    [[ -n $rest ]] || fail "missing, or out of order: \"$line\""
    rest=$(printf '%s\n' "$rest" | tail -n +2)
  done
}
expect_in_order "10 303 0 0" "10 309 0 1" "10 315 1 0" "10 332 0 0" "10 127 0 0" "10 97 0 0" \
  "10 13 0 0" "6 60 50 0 0 0" "7 60 50 0 0 0" "6 80 70 0 0 0" "9 80 70 0 0 0" "5"

pixel() { convert "$work/capture.png" -format "%[pixel:p{$1,$2}]" info:; }
black=$(pixel $((px + 10)) $((py + 10)))
edge=$(pixel $((px + 10)) $((py + 20)))
white=$(pixel $((px + 30)) $((py + 20)))
[[ $black == "srgb(0,0,0)" || $black == black ]] || fail "pane (10,10) is $black"
[[ $edge == "srgb(0,0,0)" || $edge == black ]] || fail "pane (10,20) is $edge"
[[ $white == "srgb(255,255,255)" || $white == white ]] || fail "pane (30,20) is $white"
echo "input probe: keys, clicks, double click, close and the capture as expected"
