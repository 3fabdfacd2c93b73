#!/usr/bin/env bash
# Snapshots of the showcase (four panes, a dialog holding each kind of
# control) under Xvfb must match the references in screens/ within the
# tolerance (ImageMagick compare -metric AE -fuzz 10%: at most 0.5 % of the
# pixels differ); the headless back end must lay the panes out alike.
# Usage: screens_test.sh SHOWCASE WORKDIR (under run_window_test)
set -euo pipefail
showcase=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work/gtk" "$work/headless"
ZEVO_TOOLKIT=gtk "$showcase" "$work/gtk" >"$work/gtk/panes.txt"
ZEVO_TOOLKIT=headless "$showcase" "$work/headless" >"$work/headless/panes.txt"
if ! diff "$work/gtk/panes.txt" "$work/headless/panes.txt"; then
  echo "FAIL: the back ends lay out the panes differently"
  exit 1
fi
status=0
for name in showcase_window showcase_dialog; do
  ref="$here/screens/$name.png" got="$work/gtk/$name.png"
  [[ -f $ref ]] || { echo "FAIL: no reference $ref (tests/toolkit/update_screens makes one)"; status=1; continue; }
  size=$(identify -format '%w %h' "$ref")
  [[ $size == "$(identify -format '%w %h' "$got")" ]] || { echo "FAIL: $name is not ${size/ /x}"; status=1; continue; }
  read -r w h <<<"$size"
  differ=$(compare -metric AE -fuzz 10% "$ref" "$got" "$work/$name.diff.png" 2>&1 >/dev/null || true)
  differ=${differ%% *}
  limit=$((w * h / 200))
  if ((${differ%.*} > limit)); then
    echo "FAIL: $name: $differ pixels differ (at most $limit); see $work/$name.diff.png"
    status=1
  else
    echo "$name: $differ pixels differ (at most $limit)"
  fi
done
exit $status
