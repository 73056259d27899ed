#!/usr/bin/env bash
# Idle cost of each widget kind alone: its eight designs (light and dark in
# turn) for DURATION seconds each (30 by default), one table at the end.
#
#   bench/idle/per_kind.sh [build-dir]
#   KINDS="0 13" DURATION=30 bench/idle/per_kind.sh build
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
export DURATION="${DURATION:-30}"
names=(clock calendar battery player disk processes fan memory cpu events weather stocks networkdata networkspeed)
rows=()
for kind in ${KINDS:-$(seq 0 13)}; do
  out=$(KIND="$kind" "$ROOT/bench/idle/run.sh" "$BUILD_DIR" 2>/dev/null)
  line=$(grep '^Quorlet ' <<<"$out" || echo "Quorlet nan nan nan nan nan nan nan")
  read -r _ cpu kids x rss anon pss rate <<<"$line"
  rows+=("$(printf "%-13s %10s %16s %16s %14s %10s %8s %18s" "${names[$kind]}" "$cpu" "$kids" "$x" "$rss" "$anon" "$pss" "$rate")")
done
echo "per kind: eight designs each, ${DURATION} s"
printf "%-13s %10s %16s %16s %14s %10s %8s %18s\n" "kind" "CPU s" "of it children s" "its X server s" "peak RSS MB" \
  "anon MB" "PSS MB" "settled CPU ms/s"
printf "%s\n" "${rows[@]}"
