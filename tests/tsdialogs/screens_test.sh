#!/usr/bin/env bash
# The Define Dates dialog under Xvfb must match screens/define_dates.png
# within the tolerance of the toolkit's screens (ImageMagick compare -metric
# AE -fuzz 10%: at most 0.5 % of the pixels differ).
# Usage: screens_test.sh TIDE_SCREENS WORKDIR (under run_window_test)
set -euo pipefail
program=$1 work=$2
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
ZEVO_TOOLKIT=gtk "$program" "$work"
ref="$here/screens/define_dates.png" got="$work/define_dates.png"
[[ -f $ref ]] || { echo "FAIL: no reference $ref"; exit 1; }
size=$(identify -format '%w %h' "$ref")
[[ $size == "$(identify -format '%w %h' "$got")" ]] || { echo "FAIL: define_dates is not ${size/ /x}"; exit 1; }
read -r w h <<<"$size"
differ=$(compare -metric AE -fuzz 10% "$ref" "$got" "$work/define_dates.diff.png" 2>&1 >/dev/null || true)
differ=${differ%% *}
limit=$((w * h / 200))
if ((${differ%.*} > limit)); then
  echo "FAIL: define_dates: $differ pixels differ (at most $limit); see $work/define_dates.diff.png"
  exit 1
fi
echo "define_dates: $differ pixels differ (at most $limit)"
