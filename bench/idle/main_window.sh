#!/usr/bin/env bash
# What the main window costs, and what it leaves behind once closed: the idle
# run's app and layout (bench/idle/run.sh), settled, then ROUNDS times: a
# second launch opens the main window on its themes tab, OPEN seconds later it
# is closed with Ctrl+W, and its memory is read 2 s and WAIT seconds after the
# close (WAIT past the theme pictures' two minutes). Memory as the idle run
# reads it: anonymous and PSS from /proc/<pid>/smaps_rollup; CPU from
# /proc/<pid>/stat, with the reaped children's (the volume tool).
#
#   bench/idle/main_window.sh [build-dir]
#   ROUNDS=1 OPEN=5 WAIT=150 DISPLAY_NUMBER=97 bench/idle/main_window.sh build
set -euo pipefail

if [ -z "${APP_PID:-}" ]; then
  # Not yet inside the idle run: start it with this script as its hook.
  ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
  DURATION=21 HOOK="$ROOT/bench/idle/main_window.sh" exec "$ROOT/bench/idle/run.sh" "$@"
fi

for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 2; }
done
ticks=$(getconf CLK_TCK)
memory() {
  awk '$1 == "Anonymous:" { a = $2 } $1 == "Pss:" { p = $2 } END { printf "anonymous %5.1f MB  PSS %5.1f MB", a / 1024, p / 1024 }' \
    "/proc/$APP_PID/smaps_rollup"
}
cpu() { awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13 + $14 + $15) / t }' "/proc/$APP_PID/stat"; }
shown() { xdotool search --onlyvisible --name "^Quorlet$" 2>/dev/null | head -n1 || true; }

app="$(readlink "/proc/$APP_PID/exe")"
echo "main window: settled                $(memory)"
for round in $(seq "${ROUNDS:-2}"); do
  before=$(cpu)
  # A second launch brings the running app's main window forward and leaves.
  "$app" >/dev/null 2>&1 || true
  window=""
  for _ in $(seq 300); do window=$(shown); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || { echo "the main window did not open" >&2; exit 1; }
  sleep "${OPEN:-10}"
  echo "round $round: open ${OPEN:-10} s           $(memory)  CPU $(python3 -c "print(f'{$(cpu) - $before:.2f}')") s"
  xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+w
  for _ in $(seq 100); do [ -z "$(shown)" ] && break; sleep 0.1; done
  [ -z "$(shown)" ] || { echo "the main window did not close" >&2; exit 1; }
  sleep 2
  echo "round $round: closed 2 s          $(memory)"
  sleep "$(( ${WAIT:-150} - 2 ))"
  echo "round $round: closed ${WAIT:-150} s        $(memory)"
done
