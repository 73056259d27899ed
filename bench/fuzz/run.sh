#!/usr/bin/env bash
# Fuzzes the decoders of outside data with libFuzzer (not part of CI).
#
# Configures a build of its own with clang and the sanitizers
# (-DQUORLET_FUZZ=ON; needs clang-14 and libclang-rt-14-dev), builds the
# targets of fuzz/ and runs each for SECONDS seconds (60 by default), starting
# from the matching test fixtures. Findings (crash-*, leak-*, timeout-*, oom-*)
# are written under the work folder, one folder per target, and listed at the
# end; the exit status is 1 when any target found something.
#
#   bench/fuzz/run.sh [build-dir] [work-dir]      (defaults: build-fuzz, /tmp/quorlet-fuzz)
#   SECONDS_PER_TARGET=60 TARGETS="fuzz_stock_json fuzz_icalendar" bench/fuzz/run.sh
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build-fuzz}"
WORK="${2:-/tmp/quorlet-fuzz}"
SECONDS_PER_TARGET="${SECONDS_PER_TARGET:-60}"
TARGETS="${TARGETS:-fuzz_mpris_metadata fuzz_icalendar fuzz_stock_json fuzz_weather_json fuzz_theme_archive fuzz_stored_layouts fuzz_wallpaper_catalogue}"
JOBS="${JOBS:-4}"
CC="${CC:-clang-14}"
CXX="${CXX:-clang++-14}"

export QUORLET_OFFLINE=1 QT_QPA_PLATFORM=offscreen
# Qt's own caches live as long as the process: only crashes and hangs count.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=16:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
    -DQUORLET_FUZZ=ON -DQUORLET_BUILD_TESTS=OFF -DQUORLET_BUILD_BENCH=OFF >/dev/null || exit 2
fi
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" --target $TARGETS -- -j"$JOBS" || exit 2

seeds_for() {
  case "$1" in
    fuzz_icalendar) find "$ROOT/tests/fixtures/calendar" -name '*.ics' ;;
    fuzz_stock_json) find "$ROOT/tests/fixtures/stocks" -name '*.json' ;;
    fuzz_weather_json) find "$ROOT/tests/fixtures/weather" -name '*.json' ;;
    fuzz_stored_layouts) find "$ROOT/tests/fixtures/engine" "$ROOT/tests/fixtures/templates" -name '*.json' ;;
  esac
}

found=0
mkdir -p "$WORK"
for target in $TARGETS; do
  dir="$WORK/$target"
  mkdir -p "$dir/corpus" "$dir/findings"
  for seed in $(seeds_for "$target"); do cp -n "$seed" "$dir/corpus/" 2>/dev/null; done
  echo "== $target: ${SECONDS_PER_TARGET}s"
  QUORLET_FUZZ_SEED_DIR="$dir/corpus" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" \
    XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache" \
    "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -detect_leaks=0 -artifact_prefix="$dir/findings/" -print_final_stats=1 "$dir/corpus" \
    >"$dir/log.txt" 2>&1
  status=$?
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ +DONE" "$dir/log.txt" | tail -3
  if [ -n "$(ls -A "$dir/findings")" ] || [ $status -ne 0 ]; then
    found=1
    echo "   found (exit $status):"
    ls "$dir/findings" | sed 's/^/     /'
    grep -m1 -E "ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error|QFATAL|qFatal" \
      "$dir/log.txt" | sed 's/^/     /'
  fi
done
exit $found
